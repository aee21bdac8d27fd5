#pragma once

#include <QString>
#include <cstddef>
#include <cstdint>

// The readers under test take files, as the program hands them files the user chose.
namespace FuzzInput {
// Writes the input to a file with the given suffix in a folder of the fuzzer's own and
// returns its path; the same file is rewritten for every input.
QString asFile(const uint8_t* data, size_t size, const QString& suffix);
} // namespace FuzzInput
