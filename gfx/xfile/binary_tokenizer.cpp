/*
 * Moves a cursor over binary .x data and hands out one token or one number at a time. peek drops
 * separators and empty lists and names what the cursor then stands on; the read methods rely on
 * that position and step past what they take. startList opens a counted list, after which list_
 * and listLeft_ carry its kind and remaining values from call to call, so a list reads as single
 * numbers. Bad input ends in fail, which throws XFileError with the offset.
 */
#include "gfx/xfile/binary_tokenizer.h"

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "gfx/xfile/x_error.h"
#include "gfx/xfile/x_limits.h"

namespace {

// Token codes of the binary encoding.
enum : std::uint16_t {
    kName = 1,
    kString = 2,
    kInteger = 3,
    kGuid = 5,
    kIntegerList = 6,
    kFloatList = 7,
    kOpenBrace = 0x0a,
    kCloseBrace = 0x0b,
    kFirstPunct = 0x0c,  // ( ) [ ] < > .
    kComma = 0x13,
    kSemicolon = 0x14,
    kTemplate = 0x1f,
    kFirstType = 0x28,  // WORD DWORD FLOAT ... ARRAY, seen in template bodies
    kLastType = 0x34,
};

// Put together byte by byte, so neither the alignment of p nor the byte order of the machine
// matters.
std::uint32_t loadLE32(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

// A value beyond FLT_MAX becomes an infinity of its sign, so 1e39 reads as +infinity. Not-a-number
// fails the comparison and takes the plain cast.
float narrow(double value) {
    if (std::fabs(value) > FLT_MAX) return std::copysign(INFINITY, static_cast<float>(value));
    return static_cast<float>(value);
}

}  // namespace

BinaryTokenizer::BinaryTokenizer(std::span<const std::uint8_t> data, bool doubles,
                                 std::size_t offsetOfData)
    : begin_(data.data()),
      p_(data.data()),
      end_(data.data() + data.size()),
      floatSize_(doubles ? 8 : 4),
      offsetOfData_(offsetOfData) {}

std::uint16_t BinaryTokenizer::tokenCode() const {
    if (bytesLeft() < 2) fail("file ends inside a token");
    return static_cast<std::uint16_t>(p_[0] | p_[1] << 8);
}

// `at` counts from the token's code, so 2 is the length, count or value that follows it.
std::uint32_t BinaryTokenizer::dword(std::size_t at) const {
    if (bytesLeft() < at + 4) fail("file ends inside a token");
    return loadLE32(p_ + at);
}

XToken BinaryTokenizer::peek() {
    // Inside an open list the cursor stands on raw values, which must not be decoded as token
    // codes.
    if (listLeft_ > 0) return XToken::Number;
    for (;;) {
        if (p_ == end_) return XToken::End;
        const std::uint16_t code = tokenCode();
        switch (code) {
            case kComma:
            case kSemicolon:
                p_ += 2;
                continue;
            case kIntegerList:
            case kFloatList:
                // If an empty list were reported as a Number, the readers would open it, take a
                // value that isn't there and wrap listLeft_ below zero.
                if (dword(2) == 0) {  // an empty list holds nothing to read
                    p_ += 6;
                    continue;
                }
                return XToken::Number;
            case kInteger:
                return XToken::Number;
            case kName:
                return XToken::Name;
            case kString:
                return XToken::String;
            case kGuid:
                return XToken::Guid;
            case kOpenBrace:
                return XToken::OpenBrace;
            case kCloseBrace:
                return XToken::CloseBrace;
            case kTemplate:
                return XToken::Template;
            default:
                if ((code >= kFirstPunct && code < kComma) ||
                    (code >= kFirstType && code <= kLastType)) {
                    return XToken::Other;
                }
                char text[64];
                std::snprintf(text, sizeof text, "binary token of unknown type 0x%04x", code);
                fail(text);
        }
    }
}

std::string BinaryTokenizer::describeNext() {
    switch (peek()) {
        case XToken::End:
            return "the end of the file";
        case XToken::Name:
            return "a name";
        case XToken::String:
            return "a string";
        case XToken::Number:
            // tokenCode makes sense only outside a list, so listLeft_ has to be tested first.
            return listLeft_ > 0 ? (list_ == List::Floats ? "a float" : "an integer")
                                 : (tokenCode() == kFloatList ? "a float list" : "an integer");
        case XToken::OpenBrace:
            return "'{'";
        case XToken::CloseBrace:
            return "'}'";
        case XToken::Guid:
            return "a GUID";
        case XToken::Template:
            return "a template";
        default:
            return "punctuation";
    }
}

// The view points into the caller's data and is valid only as long as that data is.
std::string_view BinaryTokenizer::readName() {
    if (peek() != XToken::Name) fail("expected a name, found " + describeNext());
    const std::uint32_t length = dword(2);
    if (length > kMaxXNameLength) {
        fail("name of " + std::to_string(length) + " bytes is longer than " +
             std::to_string(kMaxXNameLength));
    }
    // dword(2) has already proved that 6 bytes are there, so the subtraction can't wrap; adding 6
    // to the length instead could.
    if (length > bytesLeft() - 6) fail("name runs past the end of the file");
    const std::string_view name(reinterpret_cast<const char*>(p_ + 6), length);
    p_ += 6 + length;
    return name;
}

std::string BinaryTokenizer::readString() {
    if (peek() != XToken::String) fail("expected a string, found " + describeNext());
    const std::uint32_t length = dword(2);
    if (length > kMaxXNameLength) {
        fail("string of " + std::to_string(length) + " bytes is longer than " +
             std::to_string(kMaxXNameLength));
    }
    if (length > bytesLeft() - 6) fail("string runs past the end of the file");
    std::string value(reinterpret_cast<const char*>(p_ + 6), length);
    // Some writers count the C string's terminating zero; the game sees the
    // name as a C string, so it ends at the first zero.
    value.resize(std::strlen(value.c_str()));
    p_ += 6 + length;  // the ';' or ',' that follows is skipped as a separator
    return value;
}

// Checks the whole list at once, so the reads that follow need no bounds checks. Dividing avoids
// an overflowing product: with 26 bytes left and 8-byte floats, (26 - 6) / 8 allows 2 values and a
// count of 3 is refused.
void BinaryTokenizer::startList(List kind) {
    const std::uint32_t count = dword(2);
    const std::size_t size = kind == List::Floats ? floatSize_ : 4;
    if (count > (bytesLeft() - 6) / size) {
        fail(std::string(kind == List::Floats ? "float" : "integer") + " list of " +
             std::to_string(count) + " values runs past the end of the file");
    }
    p_ += 6;
    list_ = kind;
    listLeft_ = count;
}

// Takes either a lone integer token or the next value of an integer list, opening the list when
// none is open.
std::uint32_t BinaryTokenizer::readUInt() {
    if (listLeft_ == 0) {
        if (peek() != XToken::Number) fail("expected an integer, found " + describeNext());
        const std::uint16_t code = tokenCode();
        if (code == kInteger) {
            const std::uint32_t value = dword(2);
            p_ += 6;
            return value;
        }
        // Refused before startList, so the error offset is that of the list's token.
        if (code == kFloatList) fail("expected an integer, found a float list");
        startList(List::Integers);
    }
    // Catches a float list left partly read by earlier readFloat calls.
    if (list_ != List::Integers) fail("expected an integer, found a float");
    const std::uint32_t value = loadLE32(p_);
    p_ += 4;
    --listLeft_;
    return value;
}

float BinaryTokenizer::readFloat() {
    if (listLeft_ == 0) {
        if (peek() != XToken::Number) fail("expected a float, found " + describeNext());
        if (tokenCode() != kFloatList) fail("expected a float, found an integer");
        startList(List::Floats);
    }
    if (list_ != List::Floats) fail("expected a float, found an integer");
    float value;
    if (floatSize_ == 8) {
        double wide;
        // Copied because p_ need not be aligned for a double.
        std::memcpy(&wide, p_, 8);
        value = narrow(wide);
    } else {
        std::memcpy(&value, p_, 4);
    }
    p_ += floatSize_;
    --listLeft_;
    return value;
}

// Suits the braces only: they are a bare 2-byte code, and the message knows no other kind.
void BinaryTokenizer::expect(XToken kind) {
    if (peek() != kind) {
        fail(std::string("expected '") + (kind == XToken::OpenBrace ? '{' : '}') + "', found " +
             describeNext());
    }
    p_ += 2;
}

// A GUID is optional here: with any other token next, nothing is consumed. Its 18 bytes are the
// code and 16 of data.
void BinaryTokenizer::skipGuid() {
    if (peek() != XToken::Guid) return;
    if (bytesLeft() < 18) fail("file ends inside a GUID");
    p_ += 18;
}

// Drops one whole token, or all that remains of an open list: 3 integers left move the cursor 12
// bytes. At the end of the data it does nothing, so a loop over it must test for End itself.
void BinaryTokenizer::skipToken() {
    if (listLeft_ > 0) {
        p_ += static_cast<std::size_t>(listLeft_) * (list_ == List::Floats ? floatSize_ : 4);
        listLeft_ = 0;
        return;
    }
    switch (peek()) {
        case XToken::End:
            return;
        case XToken::Name:
            readName();
            return;
        case XToken::String:
            readString();
            return;
        case XToken::Guid:
            skipGuid();
            return;
        case XToken::Number:
            if (tokenCode() == kInteger) {
                // Called only for its bounds check, before the cursor moves 6 bytes.
                dword(2);
                p_ += 6;
                return;
            }
            startList(tokenCode() == kFloatList ? List::Floats : List::Integers);
            // peek has passed over empty lists, so listLeft_ is now above zero and this call ends
            // in the first branch.
            skipToken();
            return;
        default:
            p_ += 2;
            return;
    }
}

// An upper bound, not a count, since a number takes at least 4 bytes. An open list's values are
// counted twice: 3 integers in the last 12 bytes give 6.
std::size_t BinaryTokenizer::maxNumbersLeft() const {
    return listLeft_ + bytesLeft() / 4;
}

// With data starting at 16 and the cursor 10 bytes in, this gives "offset 26".
std::string BinaryTokenizer::where() const {
    return "offset " + std::to_string(offsetOfData_ + static_cast<std::size_t>(p_ - begin_));
}

void BinaryTokenizer::fail(const std::string& message) const {
    throw XFileError(where() + ": " + message);
}
