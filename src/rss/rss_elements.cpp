#include "rss/rss_elements.h"

#include "rss/rss_blocks.h"
#include "rss/rss_check_steps.h"

#include <algorithm>
#include <array>
#include <cstring>

// Every rule here reads the element's text a few times at most, in long runs: a search for a
// character that is rare in feed text ("<", "#") rather than one per "&" where escaped HTML
// has one every few characters.

namespace quillfox {

namespace rss_elements {

namespace {

using rss_blocks::Accumulator;
using rss_blocks::Trim;

constexpr auto npos = std::string_view::npos;

constexpr std::array<std::string_view, 2> CdataTags = {"link", "url"};
constexpr std::array<std::string_view, 4> TextTags = {"title", "description", "category", "copyright"};
constexpr std::array<std::string_view, 5> EscapedChars = {"&amp;", "&lt;", "&gt;", "&apos;", "&quot;"};
constexpr std::array<std::string_view, 5> RawChars = {"&", "<", ">", "'", "\""};

constexpr std::string_view kCdataOpen = "<![CDATA[";
constexpr std::string_view kCdataClose = "]]>";
constexpr std::string_view kEscapedCharRef = "&amp;#";

bool Contains(Line text, Line needle) { return rss_lines::Search(text, needle) != npos; }

template <std::size_t N>
bool IsOneOf(Line tag, const std::array<std::string_view, N>& table) {
    return std::find(table.begin(), table.end(), tag) != table.end();
}

// Whether the text holds one of the escaped references.
bool HoldsEscapedChar(Line text) {
    for (std::size_t amp = text.find('&'); amp != npos; amp = text.find('&', amp + 1)) {
        const Line rest = text.substr(amp);
        if (std::any_of(EscapedChars.begin(), EscapedChars.end(),
                        [rest](Line escaped) { return rest.starts_with(escaped); }))
            return true;
    }
    return false;
}

// Appends the text with every "&amp;#" written as "&#". The occurrences cannot overlap, and
// each is found from its "#", which feed text seldom holds.
void AppendWithCharRefsFreed(std::string& out, Line text) {
    std::size_t start = 0;
    for (std::size_t hash = text.find('#', kEscapedCharRef.size() - 1); hash != npos;
         hash = text.find('#', hash + 1)) {
        const std::size_t amp = hash - (kEscapedCharRef.size() - 1);
        if (amp < start || text.compare(amp, kEscapedCharRef.size(), kEscapedCharRef) != 0)
            continue;
        out.append(text.substr(start, amp - start));
        out.append("&#");
        start = hash + 1;
    }
    out.append(text.substr(start));
}

// Appends plain text with its raw markup characters escaped, except an "&" that a "#"
// follows: escaping it would make "&amp;#", which the repair writes as "&#" again.
void AppendEscapedKeepingCharRefs(std::string& out, Line text) {
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        std::string_view escaped;
        switch (text[i]) {
        case '&':
            if (i + 1 < text.size() && text[i + 1] == '#')
                continue;
            escaped = "&amp;";
            break;
        case '<':
            escaped = "&lt;";
            break;
        case '>':
            escaped = "&gt;";
            break;
        case '\'':
            escaped = "&apos;";
            break;
        case '"':
            escaped = "&quot;";
            break;
        default:
            continue;
        }
        out.append(text.substr(start, i - start));
        out.append(escaped);
        start = i + 1;
    }
    out.append(text.substr(start));
}

// Replaces every occurrence left to right, not looking at replaced text again.
void ReplaceAll(std::string& text, Line from, Line to, std::string& scratch) {
    std::size_t found = text.find(from);
    if (found == npos)
        return;
    scratch.clear();
    std::size_t start = 0;
    while (found != npos) {
        scratch.append(text, start, found - start);
        scratch.append(to);
        start = found + from.size();
        found = text.find(from, start);
    }
    scratch.append(text, start, npos);
    text.swap(scratch);
}

// Appends the text with one replace-all pass per escaped reference, in table order
// ("&amp;lt;" ends as "<").
void AppendUnescaped(std::string& out, Line text) {
    if (text.find('&') == npos) {
        out.append(text);
        return;
    }
    std::string unescaped(text);
    std::string scratch;
    for (std::size_t k = 0; k < EscapedChars.size(); ++k)
        ReplaceAll(unescaped, EscapedChars[k], RawChars[k], scratch);
    out.append(unescaped);
}

// Text that holds a CDATA section anywhere: every part merged into one CDATA section of
// unescaped text, "&amp;#" written as "&#".
void AppendMergedCdata(std::string& out, Line text) {
    std::string merged;
    merged.reserve(text.size());
    Line rest = text;
    // Once no "]]>" is left, none is looked for again: each opener would otherwise search the
    // whole rest of the text for one.
    bool closerLeft = true;
    while (true) {
        const Line plain = rest.substr(0, rest.find(kCdataOpen));
        rest.remove_prefix(plain.size());
        if (!plain.empty())
            AppendUnescaped(merged, plain);
        if (rest.empty())
            break;
        // rest begins with "<![CDATA[". Without a "]]>" only the "<!" goes and the remainder
        // is taken as plain text.
        const std::size_t end = closerLeft ? rest.find(kCdataClose) : npos;
        closerLeft = end != npos;
        if (end == npos) {
            rest.remove_prefix(2);
        } else {
            AppendUnescaped(merged, rest.substr(kCdataOpen.size(), end - kCdataOpen.size()));
            rest.remove_prefix(end + kCdataClose.size());
        }
        if (rest.empty())
            break;
    }
    out.append(kCdataOpen);
    AppendWithCharRefsFreed(out, merged);
    out.append(kCdataClose);
}

} // namespace

void AppendRepairedText(std::string& out, Line text) {
    if (Contains(text, kCdataOpen))
        AppendMergedCdata(out, text);
    else if (HoldsEscapedChar(text))
        AppendWithCharRefsFreed(out, text);
    else
        AppendEscapedKeepingCharRefs(out, text);
}

void ElementNormalizer::Rebuild(Line tag, Line content, bool holdsEndTag) {
    element_.clear();
    const auto startTag = [this, tag] { element_.append("<").append(tag).append(">"); };
    const auto endTag = [this, tag] { element_.append("</").append(tag).append(">"); };
    const bool cdataTag = IsOneOf(tag, CdataTags);
    const bool textTag = IsOneOf(tag, TextTags);
    if (!holdsEndTag) {
        // The usual case: the first end tag of the line is its last, so the content is
        // exactly what lies between the start tag and the end tag.
        startTag();
        if (cdataTag && !Contains(content, kCdataOpen))
            element_.append(kCdataOpen).append(content).append(kCdataClose);
        else if (textTag)
            AppendRepairedText(element_, content);
        else
            element_.append(content);
        endTag();
        return;
    }
    // Content joined from several lines can hold the end tag itself; the edits then work on
    // its first occurrence, and the text after it is lost.
    const std::string startTagText = std::string("<").append(tag).append(">");
    const std::string endTagText = std::string("</").append(tag).append(">");
    std::string element = startTagText + std::string(content) + endTagText;
    if (cdataTag && !Contains(element, kCdataOpen)) {
        element.insert(startTagText.size(), kCdataOpen);
        const std::size_t end = element.find(endTagText);
        if (end != npos)
            element.insert(end, kCdataClose);
    }
    if (textTag) {
        const std::size_t end = element.find(endTagText, startTagText.size());
        const Line inner = Line(element).substr(startTagText.size(), end - startTagText.size());
        element_.append(startTagText);
        AppendRepairedText(element_, inner);
        element_.append(endTagText);
        return;
    }
    element_ = std::move(element);
}

// The most tags one call of the single-line Normalize looks for.
constexpr std::size_t kMaxTags = 8;

// Where the search for one element is over the lines.
enum class ElementState {
    LookingForStart,    // for "<T"
    LookingForStartEnd, // for the ">" that ends the start tag
    InContent,          // for "</T"
};

void ElementNormalizer::Normalize(std::span<const std::string_view> tags,
                                  const rss_lines::CompactLines& lines, const ElementSink& output) {
    if (lines.size() == 1 && tags.size() <= kMaxTags) {
        Normalize(tags, lines.front(), output);
        return;
    }
    Accumulator content;
    for (const Line tag : tags) {
        const std::string open = std::string("<").append(tag);
        const std::string close = std::string("</").append(tag);
        const std::string endTag = close + ">";
        ElementState state = ElementState::LookingForStart;
        content.Clear();
        for (const Line line : lines) {
            std::size_t from = 0;
            if (state == ElementState::LookingForStart) {
                const std::size_t p = rss_lines::Search(line, open);
                if (p == npos)
                    continue;
                from = p;
                state = ElementState::LookingForStartEnd;
            }
            if (state == ElementState::LookingForStartEnd) {
                const std::size_t g = line.find('>', from);
                if (g == npos)
                    continue;
                content.Clear();
                from = g + 1;
                state = ElementState::InContent;
            }
            const std::size_t e = rss_lines::Search(line, close, from);
            if (e == npos) {
                content.Append(line.substr(from));
                continue;
            }
            content.Append(line.substr(from, e - from));
            // Each piece ends before the first "</T" of its line, so the end tag can only be
            // where two pieces meet.
            Rebuild(tag, Trim(content.Text()), content.HoldsAcrossSeams(endTag));
            output(element_);
            break;
        }
    }
}

void ElementNormalizer::Normalize(std::span<const std::string_view> tags, Line line,
                                  const ElementSink& output) {
    if (tags.size() > kMaxTags) {
        rss_lines::CompactLines lines;
        lines.push_back(line);
        Normalize(tags, lines, output);
        return;
    }
    // The first "<T" of every tag, found in one pass over the "<" of the line.
    std::array<std::size_t, kMaxTags> starts;
    starts.fill(npos);
    std::size_t missing = tags.size();
    for (std::size_t p = line.find('<'); p != npos && missing > 0; p = line.find('<', p + 1)) {
        const Line after = line.substr(p + 1);
        for (std::size_t k = 0; k < tags.size(); ++k) {
            if (starts[k] == npos && rss_lines::StartsWith(after, tags[k])) {
                starts[k] = p;
                --missing;
            }
        }
    }
    for (std::size_t k = 0; k < tags.size(); ++k) {
        if (starts[k] == npos)
            continue;
        const std::size_t g = line.find('>', starts[k]);
        if (g == npos)
            continue;
        joined_.assign("</").append(tags[k]);
        const std::size_t e = rss_lines::Search(line, joined_, g + 1);
        if (e == npos)
            continue;
        // The content holds no end tag: it ends at the first one.
        Rebuild(tags[k], Trim(line.substr(g + 1, e - g - 1)), false);
        output(element_);
    }
}

} // namespace rss_elements

namespace rss_check_detail {

std::string RepairElementText(std::string_view text) {
    std::string result;
    result.reserve(text.size() + 16);
    rss_elements::AppendRepairedText(result, text);
    return result;
}

} // namespace rss_check_detail

} // namespace quillfox
