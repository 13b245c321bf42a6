// Putting the tool's strings into record images: texts are cut to their
// field, while a path that does not fit is refused, since a cut path would
// name some other place.
#pragma once

#include <string>

#include "call/record_image.h"
#include "errors.h"
#include "util/text.h"

namespace ra_setup {

template <std::size_t N>
void PutText(RecordImage<N>& image, StringField field, const std::string& text) {
  image.set(field, Text(text.substr(0, std::min(text.size(), field.width))));
}

template <std::size_t N>
void PutPath(RecordImage<N>& image, StringField field, const std::string& path, const char* what) {
  if (path.size() > field.width) {
    throw UsageError(std::string(what) + " path is " + std::to_string(path.size()) +
                     " characters, its field holds " + std::to_string(field.width) +
                     ": " + path + " (use a shorter directory)");
  }
  image.set(field, Text(path));
}

}  // namespace ra_setup
