#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "gfx/xfile/x_token.h"

// Reads the text encoding of .x data. Commas and semicolons are treated as
// blanks: the template counts say how many values follow, and "1,0" in a list
// is simply two numbers. Numbers are parsed without the C locale.
class TextTokenizer {
  public:
    TextTokenizer(std::span<const std::uint8_t> text, std::size_t firstLine);

    XToken peek();
    std::string_view readName();        // an identifier
    std::string_view readIdentifier();  // an identifier or a name made of digits ("Frame 01")
    std::string readString();
    std::uint32_t readUInt();
    float readFloat();
    void expect(XToken kind);  // OpenBrace or CloseBrace
    void skipGuid();
    void skipToken();

    // An upper bound on how many numbers the rest of the data can hold, used to
    // check counts before anything is reserved for them.
    std::size_t maxNumbersLeft() const;
    std::string where() const;
    [[noreturn]] void fail(const std::string& message) const;

  private:
    void skipBlanks();
    std::string_view readWord();
    std::string describeNext();

    const char* p_;
    const char* end_;
    std::size_t line_;
};
