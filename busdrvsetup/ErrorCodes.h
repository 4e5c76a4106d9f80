#pragma once

#include <cstddef>
#include <cstdint>

// The kit's signed 32-bit result codes: 0 success, negative errors grouped
// under a base per class, positive warnings. These are the codes the
// installer and its file loader produce or name.
constexpr int32_t E_OK = 0;
constexpr int32_t E_GENERAL_BASE = -1000;
constexpr int32_t E_ERROR_CODE_NOT_FOUND = -1003;
constexpr int32_t E_COMMON_BASE = -10000;
constexpr int32_t E_RAM_FILE_LDR_BASE = -10001;
constexpr int32_t E_RAM_FILE_LOADER_FILE_LOADED = -10002;
constexpr int32_t E_RAM_FILE_LOADER_OPEN_FILE = -10003;
constexpr int32_t E_RAM_FILE_LOADER_GET_FILESIZE = -10004;
constexpr int32_t E_RAM_FILE_LOADER_FILE_TOO_LONG = -10005;
constexpr int32_t E_RAM_FILE_LOADER_READ_FILE = -10006;
constexpr int32_t E_RAM_FILE_LOADER_OUT_OF_MEM = -10007;
constexpr int32_t E_T1394_BUS_DRV_INST_BASE = -129000;
constexpr int32_t E_T1394_BUS_DRV_INST_INVALID_ARGS = -129001;
constexpr int32_t E_T1394_BUS_DRV_INST_INF_NOT_FOUND = -129002;
constexpr int32_t E_T1394_BUS_DRV_INST_GET_IS_ADMIN = -129003;
constexpr int32_t E_T1394_BUS_DRV_INST_NO_ADMIN = -129004;
constexpr int32_t E_T1394_BUS_DRV_INST_GET_PNP_PENDING = -129005;
constexpr int32_t E_T1394_BUS_DRV_INST_PNP_PENDING = -129006;
constexpr int32_t E_T1394_BUS_DRV_INST_INSTALL_FAILED = -129007;
constexpr int32_t E_T1394_BUS_DRV_INST_GET_VERS_INFO_SIZE = -129008;
constexpr int32_t E_T1394_BUS_DRV_INST_GET_VERS_INFO = -129009;
constexpr int32_t E_T1394_BUS_DRV_INST_GET_VERSION = -129010;
constexpr int32_t E_T1394_BUS_DRV_INST_PARSE_VERSION = -129011;
constexpr int32_t E_T1394_BUS_DRV_INST_GET_PROVIDER = -129012;
constexpr int32_t E_T1394_BUS_DRV_INST_GET_DRV_VERSION = -129013;
constexpr int32_t E_T1394_BUS_DRV_INST_PARSE_DRV_VERSION = -129014;
constexpr int32_t E_T1394_BUS_DRV_INST_ILL_PROVIDER_LEN = -129015;
constexpr int32_t E_T1394_BUS_DRV_INST_PARSE_PROVIDER = -129016;

struct ErrorCodeEntry {
    const char* identifier;
    int32_t code;
    const char* message;
};

// Rows in strictly descending order of code, each code once; every message
// ends with one blank.
extern const ErrorCodeEntry kErrorCodeTable[];
extern const size_t kErrorCodeTableSize;

// Text and identifier of a code; either out-parameter may be null. Unknown
// codes give "invalid", an identifier "Error <code>" and E_ERROR_CODE_NOT_FOUND.
// That identifier lives in one static buffer, rewritten by every call.
[[nodiscard]] int32_t LookupErrorCode(int32_t code, const char** text, const char** identifier);
