#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "gfx/xfile/x_token.h"

// Reads the binary encoding of .x data: 16-bit little-endian token codes,
// names and strings with a 32-bit length, and runs of integers or floats in
// counted lists. Every length is checked against the bytes that remain.
class BinaryTokenizer {
  public:
    // `offsetOfData` is where the data starts in the (unpacked) file, so that
    // errors give offsets a hex dump of the file can find.
    BinaryTokenizer(std::span<const std::uint8_t> data, bool doubles, std::size_t offsetOfData);

    XToken peek();
    std::string_view readName();
    std::string_view readIdentifier() { return readName(); }
    std::string readString();
    std::uint32_t readUInt();
    float readFloat();
    void expect(XToken kind);  // OpenBrace or CloseBrace
    void skipGuid();
    void skipToken();

    std::size_t maxNumbersLeft() const;
    std::string where() const;
    [[noreturn]] void fail(const std::string& message) const;

  private:
    enum class List { None, Integers, Floats };

    std::size_t bytesLeft() const { return static_cast<std::size_t>(end_ - p_); }
    std::uint16_t tokenCode() const;
    std::uint32_t dword(std::size_t at) const;  // at bytes after p_, bounds checked
    void startList(List kind);
    std::string describeNext();

    const std::uint8_t* begin_;
    const std::uint8_t* p_;
    const std::uint8_t* end_;
    std::size_t floatSize_;
    std::size_t offsetOfData_;
    List list_ = List::None;
    std::uint32_t listLeft_ = 0;
};
