#include "RalixFarbmanagementInterface1.h"

RalixFarbmanagementInterface1::RalixFarbmanagementInterface1()
{
    for (int id = 0; id < kBloecke; ++id)
        PrmStandardName(id, namen[id]);
    // Until a calibration is fitted or set, camera values pass unchanged
    // and the chain maps them into the output space as XYZ.
    for (DMatrix* m : {&InversMatrix, &ModellMatrix, &WeissModellMatrix, &KalibrierMatrix, &WeissabgleichMatrix,
                       &AusgabeWeissMatrix})
        m->Einheitsmatrix(3);
    AktualisiereMatrizen();
}

RalixFarbmanagementInterface1::~RalixFarbmanagementInterface1() = default;

int RalixFarbmanagementInterface1::Version(int* major, int* minor, int* patch)
{
    if (major)
        *major = 1;
    if (minor)
        *minor = 9;
    if (patch)
        *patch = 25;
    return 0;
}

int RalixFarbmanagementInterface1::Reserviert()
{
    return 0;
}

int RalixFarbmanagementInterface1::SetzeMaximalwert(int value)
{
    Maximalwert = value;
    return 0;
}

int RalixFarbmanagementInterface1::HoleMaximalwert()
{
    return Maximalwert;
}
