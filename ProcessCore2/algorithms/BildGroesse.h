#pragma once

#include "CI2Matrix.h"

// Size records: two ints, rows then columns. All return 1, except
// BildGroesseLoeschen, which returns the cleared record.
[[nodiscard]] int BildGroesseAuslesen(int groesse[2], const CI2Matrix& bild);
// The allocated rows and columns, not the valid ones.
[[nodiscard]] int BildGroesseAuslesenC3I2(int groesse[2], const C3I2Matrizen& bild);
[[nodiscard]] int BildGroesseAuslesenC3I1(int groesse[2], const C3I1Matrix& bild);
[[nodiscard]] int BildGroesseKopieren(int ziel[2], const int quelle[2]);
[[nodiscard]] int BildGroesseSetzen(int groesse[2], int rows, int columns);
int* BildGroesseLoeschen(int groesse[2]);
