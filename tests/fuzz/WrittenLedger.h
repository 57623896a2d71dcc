#pragma once
// The bytes the writer gives for collections, in memory: the file's bytes without a file and a
// flush to disk per input.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/DataFile.h"
#include "tests/fuzz/FuzzCheck.h"

inline std::string WrittenLedger(const kov::LedgerCollections& ledger) {
    char* written = nullptr;
    std::size_t size = 0;
    std::FILE* out = open_memstream(&written, &size);
    FUZZ_CHECK(out != nullptr);
    const bool ok = kov::WriteLedgerStream(out, ledger);
    std::fclose(out);
    std::string bytes(written, size);
    std::free(written);
    FUZZ_CHECK(ok);
    return bytes;
}
