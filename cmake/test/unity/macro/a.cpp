// Returns 8 through a macro that stays defined until the translation unit ends.
#define BREITE 8
int BreiteA() { return BREITE; }
