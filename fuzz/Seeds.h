#pragma once

// Seed inputs of the fuzz targets, each made by the kit's own writers, so
// that a fuzzer starts from what the readers meet in the field.

#include "RoundTrip.h"

#include <string>
#include <utility>
#include <vector>

namespace seeds {

using roundtrip::Bytes;

// Per fuzz target: its name and its seeds.
std::vector<std::pair<std::string, std::vector<Bytes>>> All();

std::vector<Bytes> ParameterTexts();
std::vector<Bytes> ParameterWords();
std::vector<Bytes> PackedTables();
std::vector<Bytes> DefectLogs();
// A parameter text, a NUL, then a packed table: what the ProcessCore target
// hands to the constructor and to the table operations.
std::vector<Bytes> ProcessCoreInputs();
// ICC profiles of the test fixtures' writer: the kit writes none of its own.
std::vector<Bytes> IccProfiles();
// Parameter texts of the colour facades' blocks.
std::vector<Bytes> ColourParameterTexts();
// Steps through the facades' settings and numbered operations: per facade
// and operation one input with a spread of edge values.
std::vector<Bytes> NumberSteps();
// Cases of the development facade's differential check: the routes that
// once failed and a spread of drawn cases.
std::vector<Bytes> DevelopmentCases();
// Sequences of frames on one development facade for the same check: the
// sequences that once failed and a spread of drawn ones.
std::vector<Bytes> DevelopmentSequences();
// Drawn cases of the image, interpolation and colour facades' check.
std::vector<Bytes> FacadeCases();
// Cases of the calibration and colour-management check: the ones that once
// failed and a spread of drawn cases.
std::vector<Bytes> CalibrationCases();

} // namespace seeds
