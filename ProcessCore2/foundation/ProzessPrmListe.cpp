/*
 * Defines the list interface's constructor and virtual destructor, both defaulted.
 */
#include "ProzessPrmListe.h"

ProzessPrmListe::ProzessPrmListe() = default;

ProzessPrmListe::~ProzessPrmListe() = default;
