#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace benchmodel {

using Bytes = std::vector<std::uint8_t>;

Bytes ReadFile(const std::filesystem::path& path);
void WriteFile(const std::filesystem::path& path, const Bytes& bytes);

// `count` files made from the encoder fixtures in `fixtures`, in turn as they are, with their
// ID3v1 tag added or removed, and behind an ID3v2 tag of 4 KiB.
std::vector<std::string> MakeCorpus(const std::filesystem::path& fixtures,
                                    const std::filesystem::path& folder, int count);

// Deterministic noise in which no MPEG frame header is confirmed by the header after it, so a
// search has to walk all of it.
Bytes NoiseWithoutFrames(std::size_t size, std::uint32_t seed);

// `size` bytes of FF FB 90 00 over and over: a header every 4 bytes, none confirmed.
Bytes RepeatedHeader(std::size_t size);

// An ID3v2.3 tag whose single frame holds `body` bytes of noise, followed by `audio`.
Bytes BehindId3v2(const Bytes& audio, std::size_t body);

}  // namespace benchmodel
