/*
 * Starts from a zeroed 128-byte header with the magic and sizes set, then lets chained calls fill
 * in the pixel format and append pixel bytes. Header setters overwrite fixed offsets, so the last
 * write to a field wins, while data and data16 grow the file and must be called in storage order.
 * Nothing is validated, which lets a test store a broken header.
 */
#pragma once

#include <cstdint>
#include <initializer_list>
#include <vector>

// Builds DDS files byte by byte so each test states exactly what is stored.
struct DdsBuilder {
    std::vector<std::uint8_t> bytes = std::vector<std::uint8_t>(128, 0);

    DdsBuilder(std::uint32_t width, std::uint32_t height) {
        bytes[0] = 'D', bytes[1] = 'D', bytes[2] = 'S', bytes[3] = ' ';
        put32(4, 124);
        put32(8, 0x1007);  // caps, height, width, pixel format
        put32(12, height);
        put32(16, width);
        put32(76, 32);
    }
    // Stores the low byte first. The four bytes must already exist, because this never grows the
    // vector.
    void put32(std::size_t at, std::uint32_t v) {
        for (int k = 0; k < 4; ++k) bytes[at + k] = std::uint8_t(v >> (8 * k));
    }
    DdsBuilder& fourCc(const char code[5]) {
        put32(80, 0x4);
        put32(84, std::uint32_t(std::uint8_t(code[0])) | std::uint32_t(std::uint8_t(code[1])) << 8 |
                      std::uint32_t(std::uint8_t(code[2])) << 16 |
                      std::uint32_t(std::uint8_t(code[3])) << 24);
        return *this;
    }
    DdsBuilder& formatCode(std::uint32_t code) {
        put32(80, 0x4);
        put32(84, code);
        return *this;
    }
    DdsBuilder& masks(std::uint32_t flags, std::uint32_t bits, std::uint32_t r, std::uint32_t g,
                      std::uint32_t b, std::uint32_t a) {
        put32(80, flags);
        put32(88, bits);
        put32(92, r);
        put32(96, g);
        put32(100, b);
        put32(104, a);
        return *this;
    }
    DdsBuilder& data(std::initializer_list<std::uint8_t> more) {
        bytes.insert(bytes.end(), more);
        return *this;
    }
    DdsBuilder& data16(std::initializer_list<std::uint16_t> more) {
        // Low byte first: 0xF800 is appended as 0x00, 0xF8.
        for (auto v : more) bytes.insert(bytes.end(), {std::uint8_t(v), std::uint8_t(v >> 8)});
        return *this;
    }
};
