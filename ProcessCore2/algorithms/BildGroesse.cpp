/*
 * Each way of filling a size record ends in BildGroesseSetzen, which alone decides the order of
 * the two ints; pixel data is not read.
 */
#include "BildGroesse.h"

[[nodiscard]] int BildGroesseAuslesen(int groesse[2], const CI2Matrix& bild)
{
    return BildGroesseSetzen(groesse, bild.rows, bild.columns);
}

[[nodiscard]] int BildGroesseAuslesenC3I2(int groesse[2], const C3I2Matrizen& bild)
{
    return BildGroesseSetzen(groesse, bild.rows, bild.columns);
}

[[nodiscard]] int BildGroesseAuslesenC3I1(int groesse[2], const C3I1Matrix& bild)
{
    return BildGroesseSetzen(groesse, bild.rows, bild.columns);
}

[[nodiscard]] int BildGroesseKopieren(int ziel[2], const int quelle[2])
{
    // Both values are read before either is written, so ziel and quelle may be the same record.
    return BildGroesseSetzen(ziel, quelle[0], quelle[1]);
}

int BildGroesseSetzen(int groesse[2], int rows, int columns)
{
    groesse[0] = rows;
    groesse[1] = columns;
    return 1;
}

int* BildGroesseLoeschen(int groesse[2])
{
    static_cast<void>(BildGroesseSetzen(groesse, 0, 0));  // answers 1
    return groesse;
}
