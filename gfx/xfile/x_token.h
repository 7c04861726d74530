#pragma once

// What comes next in a .x data stream, for the text and the binary encodings
// alike. Separators (',' and ';') are never reported: the counts in the data
// say how many values follow, so the reader does not need them.
enum class XToken {
    End,         // no more data
    Name,        // an identifier: object type, object name, reference
    String,      // a quoted string
    Number,      // an integer or a float (or a run of them in binary lists)
    OpenBrace,   // '{'
    CloseBrace,  // '}'
    Guid,        // <...> in text, a 16-byte GUID in binary
    Template,    // the keyword that starts a template declaration
    Other,       // punctuation and type keywords found in template bodies
};
