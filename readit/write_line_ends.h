// A string element written again with the line ends it had in the file: the
// field-data and link records keep them beside their strings.
#pragma once

#include <string>
#include <string_view>

#include "readit/model.h"
#include "readit/record_writer.h"

// Appends the U2 length and the bytes of the string element whose text is
// sText and whose line ends are ends. False when the element would be 32768
// bytes or longer, or when its stored bytes are not those of the text.
bool bWriteStringElement(BodyWriter& out, const std::string& sText, const ModelLineEnds& ends);
// Whether stored, its carriage returns left out, is text: bytes kept as the
// file held them that the text, as given, still describes.
bool bStoredHoldsText(std::string_view stored, std::string_view text);
