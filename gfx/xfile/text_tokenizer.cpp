/*
 * Cuts the text form of .x data into tokens on demand, with one position and one line count moving
 * forward through the caller's bytes. The public read and skip methods first call peek(), which
 * passes blanks and comments and classifies the next token without consuming it; the method then
 * takes that token or fails with the current line number. The character table below decides where
 * words end, so peek() and readWord() agree on it. Names come back as views into the input, which
 * therefore has to outlive both the tokenizer and those views.
 */
#include "gfx/xfile/text_tokenizer.h"

#include <array>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstring>

#include "gfx/math/decimal_text.h"
#include "gfx/xfile/x_error.h"
#include "gfx/xfile/x_limits.h"

namespace {

// Word has to stay first: its value 0 is what the table holds for any byte makeClasses() does not
// mention, including those from 0x80 up.
enum CharClass : std::uint8_t { Word, Blank, Newline, Separator, Punct };

constexpr std::array<std::uint8_t, 256> makeClasses() {
    std::array<std::uint8_t, 256> classes{};
    // This range includes '\n', so the newline entry has to be set after the loop or lines would
    // no longer be counted.
    for (int c = 0; c <= 0x20; ++c) classes[c] = Blank;  // control characters count as blanks
    classes['\n'] = Newline;
    classes[','] = Separator;
    classes[';'] = Separator;
    for (char c : {'{', '}', '"', '<', '>', '(', ')', '[', ']'}) {
        classes[static_cast<unsigned char>(c)] = Punct;
    }
    return classes;
}
constexpr std::array<std::uint8_t, 256> kClasses = makeClasses();

std::uint8_t classOf(char c) {
    // Plain char may be signed; without the cast a byte such as 0xE9 would become a negative
    // index.
    return kClasses[static_cast<unsigned char>(c)];
}

// Judges the first character only. "-abc" is reported as a Number too, and is refused later when
// its whole word is parsed.
bool startsNumber(char c) {
    return (c >= '0' && c <= '9') || c == '-' || c == '+' || c == '.';
}

// Keeps error messages readable whatever bytes the file holds.
std::string quoted(std::string_view text) {
    std::string out = "'";
    for (char c : text.substr(0, 40)) {
        out += (static_cast<unsigned char>(c) >= 0x20 && c != 0x7f) ? c : '?';
    }
    if (text.size() > 40) out += "...";
    return out + "'";
}

}  // namespace

TextTokenizer::TextTokenizer(std::span<const std::uint8_t> text, std::size_t firstLine)
    : p_(reinterpret_cast<const char*>(text.data())),
      end_(reinterpret_cast<const char*>(text.data()) + text.size()),
      line_(firstLine) {}

void TextTokenizer::skipBlanks() {
    while (p_ != end_) {
        switch (classOf(*p_)) {
            case Newline:
                // Blanks and comments are passed here, so line_ is counted here and, for line
                // breaks inside quotes, in readString().
                ++line_;
                [[fallthrough]];
            case Blank:
            case Separator:
                ++p_;
                break;
            case Word:
                // Comments run to the end of the line: '#' or "//".
                if (*p_ == '#' || (*p_ == '/' && end_ - p_ > 1 && p_[1] == '/')) {
                    while (p_ != end_ && *p_ != '\n') ++p_;
                    // Leaves the switch, not the loop. The newline itself is not consumed yet, so
                    // the next round counts it. Comment marks are looked for only where a token
                    // starts: "a#b" stays one word.
                    break;
                }
                return;
            default:
                return;
        }
    }
}

// Moves past blanks but not past the token, so calling it again gives the same answer.
XToken TextTokenizer::peek() {
    skipBlanks();
    if (p_ == end_) return XToken::End;
    const char c = *p_;
    switch (c) {
        case '{':
            return XToken::OpenBrace;
        case '}':
            return XToken::CloseBrace;
        case '"':
            return XToken::String;
        case '<':
            return XToken::Guid;
        default:
            break;
    }
    if (classOf(c) == Punct) return XToken::Other;
    if (startsNumber(c)) return XToken::Number;
    // The keyword counts only as a whole word: "template{" is a Template, while "templates" is a
    // Name.
    constexpr std::string_view kTemplate = "template";
    if (static_cast<std::size_t>(end_ - p_) >= kTemplate.size() &&
        std::string_view(p_, kTemplate.size()) == kTemplate &&
        (end_ - p_ == static_cast<std::ptrdiff_t>(kTemplate.size()) ||
         classOf(p_[kTemplate.size()]) != Word)) {
        return XToken::Template;
    }
    return XToken::Name;
}

// Starts exactly at p_ and skips nothing, so callers run peek() first. A word of 1024 characters
// passes and the next character makes it fail.
std::string_view TextTokenizer::readWord() {
    const char* start = p_;
    while (p_ != end_ && classOf(*p_) == Word) {
        ++p_;
        if (static_cast<std::size_t>(p_ - start) > kMaxXNameLength) {
            fail("name or number longer than " + std::to_string(kMaxXNameLength) + " characters");
        }
    }
    return {start, static_cast<std::size_t>(p_ - start)};
}

std::string TextTokenizer::describeNext() {
    switch (peek()) {
        case XToken::End:
            return "the end of the file";
        case XToken::Name:
        case XToken::Number:
        case XToken::Template: {
            // Scans with its own pointer, because readWord() would consume the word and could
            // itself fail on a long one. Up to 41 characters are taken, one more than quoted()
            // shows, so that a cut word gets its "...".
            const char* start = p_;
            while (start != end_ && classOf(*start) == Word && start - p_ < 41) ++start;
            return quoted(std::string_view(p_, static_cast<std::size_t>(start - p_)));
        }
        default:
            return quoted(std::string_view(p_, 1));
    }
}

std::string_view TextTokenizer::readName() {
    const XToken kind = peek();
    if (kind != XToken::Name && kind != XToken::Template)
        fail("expected a name, found " + describeNext());
    return readWord();
}

std::string_view TextTokenizer::readIdentifier() {
    const XToken kind = peek();
    // Number is accepted because a name part such as "01" starts with a digit and peek() cannot
    // tell it from a value.
    if (kind != XToken::Name && kind != XToken::Number && kind != XToken::Template) {
        fail("expected a name, found " + describeNext());
    }
    return readWord();
}

std::string TextTokenizer::readString() {
    if (peek() != XToken::String) fail("expected a quoted string, found " + describeNext());
    const char* start = ++p_;
    const std::size_t startLine = line_;
    while (p_ != end_ && *p_ != '"') {
        if (*p_ == '\n') ++line_;
        ++p_;
        if (static_cast<std::size_t>(p_ - start) > kMaxXNameLength) {
            fail("string longer than " + std::to_string(kMaxXNameLength) + " characters");
        }
    }
    if (p_ == end_) {
        // An unclosed string has run to the end of the data, so the line of its opening quote is
        // restored for the message.
        line_ = startLine;
        fail("string not closed before the end of the file");
    }
    std::string value(start, p_);
    ++p_;
    // The game sees the name as a C string: it ends at the first zero byte.
    value.resize(std::strlen(value.c_str()));
    return value;
}

std::uint32_t TextTokenizer::readUInt() {
    if (peek() != XToken::Number) fail("expected an integer, found " + describeNext());
    const std::string_view word = readWord();
    std::uint32_t value = 0;
    // The whole word must be digits that fit: "3.0", "+3", "-1" and "4294967296" are all refused.
    const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
    if (error != std::errc() || end != word.data() + word.size()) {
        fail("expected an unsigned 32-bit integer, found " + quoted(word));
    }
    return value;
}

float TextTokenizer::readFloat() {
    if (peek() != XToken::Number) fail("expected a number, found " + describeNext());
    std::string_view word = readWord();
    const std::string_view original = word;
    if (!word.empty() && word.front() == '+') word.remove_prefix(1);
    // Parsed as a double and then narrowed, the way the C runtime's atof fed
    // the original loader.
    double value = 0;
    if (!parseDecimal(word, value)) fail("expected a number, found " + quoted(original));
    // A finite value too large for a float becomes an infinity of the same sign instead of an
    // error.
    if (std::fabs(value) > FLT_MAX) return std::copysign(INFINITY, static_cast<float>(value));
    return static_cast<float>(value);
}

void TextTokenizer::expect(XToken kind) {
    if (peek() != kind)
        fail(std::string("expected '") + (kind == XToken::OpenBrace ? '{' : '}') + "', found " +
             describeNext());
    // Steps over one character, which is right only for the braces; the message above also knows
    // no other kind.
    ++p_;
}

void TextTokenizer::skipGuid() {
    // A GUID is optional, so its absence is no error. One that has begun must close on the same
    // line.
    if (peek() != XToken::Guid) return;
    const char* start = p_;
    while (p_ != end_ && *p_ != '>' && *p_ != '\n') {
        ++p_;
        if (static_cast<std::size_t>(p_ - start) > kMaxXNameLength) fail("GUID not closed by '>'");
    }
    if (p_ == end_ || *p_ != '>') fail("GUID not closed by '>'");
    ++p_;
}

void TextTokenizer::skipToken() {
    switch (peek()) {
        case XToken::End:
            return;
        case XToken::String:
            // Read as a string so that braces inside the quotes are not taken for tokens.
            readString();
            return;
        case XToken::Guid:
            skipGuid();
            return;
        case XToken::Name:
        case XToken::Number:
        case XToken::Template:
            readWord();
            return;
        default:
            // Except at the end of the data, each path consumes at least one character, so a loop
            // of skips ends.
            ++p_;
            return;
    }
}

std::size_t TextTokenizer::maxNumbersLeft() const {
    // Every number takes at least one character and something after it.
    return (static_cast<std::size_t>(end_ - p_) + 1) / 2;
}

std::string TextTokenizer::where() const {
    return "line " + std::to_string(line_);
}

void TextTokenizer::fail(const std::string& message) const {
    throw XFileError(where() + ": " + message);
}
