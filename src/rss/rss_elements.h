#pragma once

// Rebuilding the elements the feed repair keeps: each one on a line of its own, "<T>" content
// "</T>", with a link or url content in a CDATA section and a text content made well-formed.

#include "rss/rss_lines.h"

#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace quillfox::rss_elements {

using Line = std::string_view;

// Takes each rebuilt element line; the line is valid only during the call.
using ElementSink = std::function<void(Line element)>;

// Rebuilds the elements of one block (or of the channel) with buffers kept from one block to
// the next.
class ElementNormalizer {
public:
    // Rebuilds Lines as one line per element of Tags that was found, in table order: the
    // first occurrence of each, its content joined over lines and trimmed. Then link and url
    // contents go into a CDATA section and text contents are repaired; both act only on the
    // element's own line, so a description whose text holds a raw "<title>" stays a
    // description. Nothing is given when no element was found.
    void Normalize(std::span<const std::string_view> tags, const rss_lines::CompactLines& lines,
                   const ElementSink& output);

    // The same for a single line (a block's content), read once for all the start tags.
    void Normalize(std::span<const std::string_view> tags, Line line, const ElementSink& output);

private:
    // The element's own line "<T>" content "</T>" into element_; `holdsEndTag` when the
    // content holds "</T>" itself, which only content joined from several lines can.
    void Rebuild(Line tag, Line content, bool holdsEndTag);

    std::string element_;
    std::string joined_;
};

// Appends the well-formed form of an element's text content (see RepairElementText in
// rss_check_steps.h).
void AppendRepairedText(std::string& out, Line text);

} // namespace quillfox::rss_elements
