/*
 * Turns result codes into readable text. A constant table pairs each code with the spelling of its
 * constant and a message, and the lookup scans it from the top until a code matches. A code
 * without a row gets an identifier formatted from its number in one file-local buffer, the only
 * state here that changes.
 */
#include "ErrorCodes.h"

#include <cstdio>

// The # operator takes the argument as spelled, so the identifier and the value come from one
// token and cannot drift apart. ROW(E_OK, ...) gives { "E_OK", 0, ... }, in the member order of
// ErrorCodeEntry.
#define ROW(name, message) { #name, name, message }

const ErrorCodeEntry kErrorCodeTable[] = {
    ROW(E_OK, "Success (no error) "),
    ROW(E_GENERAL_BASE, "Error base for general errors "),
    ROW(E_ERROR_CODE_NOT_FOUND, "the passed error code is unknown "),
    ROW(E_COMMON_BASE, "Error base for everything in common "),
    ROW(E_RAM_FILE_LDR_BASE, "Error base for class RamFileLoader "),
    ROW(E_RAM_FILE_LOADER_FILE_LOADED, "Es ist schon eine Datei geladen "),
    ROW(E_RAM_FILE_LOADER_OPEN_FILE, "Datei konnte nicht geoeffnet werden "),
    ROW(E_RAM_FILE_LOADER_GET_FILESIZE, "Dateigroesse konnte nicht ermittelt werden "),
    ROW(E_RAM_FILE_LOADER_FILE_TOO_LONG, "Datei ist zu gross "),
    ROW(E_RAM_FILE_LOADER_READ_FILE, "Fehler beim Lesen der Daten aus der Datei "),
    ROW(E_RAM_FILE_LOADER_OUT_OF_MEM, "Fehler beim Anlegen des Speichers "),
    ROW(E_T1394_BUS_DRV_INST_BASE, "Error base for T1394 driver installer "),
    ROW(E_T1394_BUS_DRV_INST_INVALID_ARGS, "installer called with invalid parameters "),
    ROW(E_T1394_BUS_DRV_INST_INF_NOT_FOUND, "the passed inf driver file was not found "),
    ROW(E_T1394_BUS_DRV_INST_GET_IS_ADMIN, "T1394DI_IsAdmin failed "),
    ROW(E_T1394_BUS_DRV_INST_NO_ADMIN, "caller does not have admin priviledges "),
    ROW(E_T1394_BUS_DRV_INST_GET_PNP_PENDING, "T1394DI_IsPnPInstallationPending failed "),
    ROW(E_T1394_BUS_DRV_INST_PNP_PENDING, "another PNP installation is pending "),
    ROW(E_T1394_BUS_DRV_INST_INSTALL_FAILED, "Installation of 1394 bus driver failed "),
    ROW(E_T1394_BUS_DRV_INST_GET_VERS_INFO_SIZE, "GetFileVersionInfoSize failed "),
    ROW(E_T1394_BUS_DRV_INST_GET_VERS_INFO, "GetFileVersionInfo failed "),
    ROW(E_T1394_BUS_DRV_INST_GET_VERSION, "VerQueryValue failed "),
    ROW(E_T1394_BUS_DRV_INST_PARSE_VERSION, "parse version failed "),
    ROW(E_T1394_BUS_DRV_INST_GET_PROVIDER, "get current driver provider failed "),
    ROW(E_T1394_BUS_DRV_INST_GET_DRV_VERSION, "get current driver version failed "),
    ROW(E_T1394_BUS_DRV_INST_PARSE_DRV_VERSION, "parse current driver version failed "),
    ROW(E_T1394_BUS_DRV_INST_ILL_PROVIDER_LEN, "illegal provider name length "),
    ROW(E_T1394_BUS_DRV_INST_PARSE_PROVIDER, "parse provider from inf file failed "),
};

#undef ROW

// Counted here because the header declares the array without a bound, and sizeof needs the rows in
// sight.
const size_t kErrorCodeTableSize = sizeof kErrorCodeTable / sizeof kErrorCodeTable[0];

namespace {
// "Error -2147483648" is 17 characters, so every int32 fits with its terminator.
char g_unknownIdentifier[20];
} // namespace

int32_t LookupErrorCode(int32_t code, const char** text, const char** identifier)
{
    // Formatted before the search, so even a call that finds its code overwrites the identifier
    // returned earlier for an unknown one.
    std::snprintf(g_unknownIdentifier, sizeof g_unknownIdentifier, "Error %d", static_cast<int>(code));
    const char* foundText = "invalid";
    const char* foundIdentifier = g_unknownIdentifier;
    // Holds unless a row matches: -5 gives "Error -5", "invalid" and -1003. The code -1003 has a
    // row of its own, so looking it up returns E_OK; only the status tells the two apart.
    int32_t status = E_ERROR_CODE_NOT_FOUND;
    for (size_t i = 0; i < kErrorCodeTableSize; ++i) {
        if (kErrorCodeTable[i].code == code) {
            foundText = kErrorCodeTable[i].message;
            foundIdentifier = kErrorCodeTable[i].identifier;
            status = E_OK;
            break;
        }
    }
    if (text)
        *text = foundText;
    if (identifier)
        *identifier = foundIdentifier;
    return status;
}
