#include "FilterObjektRahmen.h"

#include "Algorithmenbeschreibung.h"

#include <cstdio>
#include <cstring>

void FilterObjektRahmen::SetArbeitsbereich()
{
    ArbeitsbereichAus(bild[0]);
}

void FilterObjektRahmen::ArbeitsbereichAus(const CI2Matrix* reference)
{
    if (reference == nullptr)
        return;
    arbeitsbereich.top = 0;
    arbeitsbereich.left = 0;
    arbeitsbereich.bottom = reference->rows - 1;
    arbeitsbereich.right = reference->columns - 1;
}

void FilterObjektRahmen::Label(const char* text, char (&out)[kLabelGroesse]) const
{
    // The region starts at row and column 0, so bottom + 1 and right + 1
    // are its row and column counts.
    // Room for the cut text and four ints; the label is then cut to 79.
    char full[kLabelGroesse + 64] = {};
    std::snprintf(full, sizeof full, "%.79s : %d %d %d %d ", text ? text : "", arbeitsbereich.bottom + 1,
                  arbeitsbereich.right + 1, 0, 0);
    std::memcpy(out, full, kLabelGroesse - 1);
    out[kLabelGroesse - 1] = '\0';
}

void FilterObjektRahmen::Eintrag(const char* text)
{
    if (timeTable == nullptr)
        return;
    char label[kLabelGroesse];
    Label(text, label);
    static_cast<void>(timeTable->AddEntry(schrittZaehler, label));  // a full log drops entries; never fails
    ++schrittZaehler;
}

void FilterObjektRahmen::Fortschritt()
{
    if (ablaufUeberwachung != nullptr)
        static_cast<void>(ablaufUeberwachung->Schritt(kEinheitenProSchritt));  // an abort is thrown, not answered
}

int FilterObjektRahmen::Start(const char* text)
{
    if (timeTable != nullptr) {
        schrittZaehler = 0;
        static_cast<void>(timeTable->Reset());  // cannot fail
        Eintrag(text);
    }
    if (ablaufUeberwachung != nullptr)
        static_cast<void>(ablaufUeberwachung->SetTeiler(kEinheitenProSchritt));  // cannot fail
    return 0;
}

int FilterObjektRahmen::LogSchritt(const char* text)
{
    Eintrag(text);
    Fortschritt();
    return 1;
}

int FilterObjektRahmen::LogText(const char* text)
{
    // A run may log through here without a log attached; the entry is then
    // simply not made.
    Eintrag(text);
    return 0;
}

int FilterObjektRahmen::LogSchrittMitZahlen(const char* name, int a, int b)
{
    char text[kLabelGroesse];
    std::snprintf(text, sizeof text, "%s %d %d ", name ? name : "", a, b);
    Eintrag(text);
    Fortschritt();
    return 0;
}

int FilterObjektRahmen::SetAblaufUeberwachung(AblaufUeberwachung* monitor)
{
    ablaufUeberwachung = monitor;
    return setzerErgebnis_;
}

int FilterObjektRahmen::SetTimeTable(CTimeTable* table)
{
    timeTable = table;
    return setzerErgebnis_;
}

int FilterObjektRahmen::SetAblaufUndTimeTable(AblaufUeberwachung* monitor, CTimeTable* table)
{
    ablaufUeberwachung = monitor;
    timeTable = table;
    return 0;
}

int FilterObjektRahmen::SetGwMax(const int* value)
{
    if (value != nullptr)
        gwMax = *value;
    return 1;
}

int FilterObjektRahmen::GetGwMax(int* value)
{
    if (value != nullptr)
        *value = gwMax;
    return 1;
}

int FilterObjektRahmen::Beschreibung(int bufferSize, int* length, char* buffer)
{
    return AlgorithmenbeschreibungErstellen(bufferSize, length, buffer, 0, 0, nullptr);
}
