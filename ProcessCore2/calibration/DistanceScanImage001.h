#pragma once

#include "CBereich.h"
#include "CI2Matrix.h"

class RalixInterpolationsInterface;

// Shift of one image pair from the normal displacements of every edge pixel
// (brightness difference over gradient), fitted to the circle through the
// origin whose diameter is the shift. Only pixels not darker than their
// neighbourhood take part, which keeps both flanks of a thin line from
// cancelling. A run returns the green interpolation's code when it refuses
// a frame, and 2 when its work images cannot be allocated.
class DistanceScanImage001 {
public:
    // Without a facade the object makes its own and deletes it again.
    explicit DistanceScanImage001(RalixInterpolationsInterface* facade = nullptr, bool ownsFacade = false);
    virtual ~DistanceScanImage001();
    DistanceScanImage001(const DistanceScanImage001&) = delete;
    DistanceScanImage001& operator=(const DistanceScanImage001&) = delete;

    [[nodiscard]] virtual int AllokiereArbeitsbilder();
    virtual int FreigabeSpeicher();
    [[nodiscard]] virtual int ZeichneVerschiebungsVektoren();
    [[nodiscard]] virtual int VerschiebungsDiagramm(CBereich_Offset* region, CI2Matrix* raw1, CI2Matrix* raw2, CI2Matrix* plot);
    [[nodiscard]] virtual int GradientenSchwelle(int* squaredMagnitude);
    [[nodiscard]] virtual int BestimmeGradientenSchwelle(CBereich_Offset* region, CI2Matrix* raw, int* squaredMagnitude);
    // 9 when the displacements do not span a circle (no or collinear edges).
    [[nodiscard]] virtual int KreisAusgleich(double* shiftX, double* shiftY);
    [[nodiscard]] virtual int BildAbstand(CBereich_Offset* region, CI2Matrix* raw1, CI2Matrix* raw2, double* shiftX,
                            double* shiftY);

    CBereich_Offset region;
    CI2Matrix* raw1 = nullptr;
    CI2Matrix* raw2 = nullptr;
    CI2Matrix* plot = nullptr;
    CI2Matrix A, B, C;
    int bins = 1024;
    int boxRadius = 2;
    int minSquaredGradient = 16;
    int linearity = 100;
    int minDifference = -1024;
    int edgeCount = 1000;
    RalixInterpolationsInterface* facade = nullptr;
    bool ownsFacade = false;

private:
    [[nodiscard]] int Lauf(CBereich_Offset* r, CI2Matrix* r1, CI2Matrix* r2, int (*abschluss)(DistanceScanImage001&, void*),
             void* arg);
    template <class F>
    void Vektoren(bool promille, F&& f) const;
};
