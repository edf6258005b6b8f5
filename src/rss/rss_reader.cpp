#include "rss/rss_reader.h"

#include "common/program_texts.h"
#include "rss/address_references.h"
#include "rss/html_convert.h"

#include <limits>

namespace quillfox {

namespace {

std::string LowerAscii(std::string text) {
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return text;
}

// An optional sign and decimal digits that fit 32 bits, the whole text; otherwise -1.
std::int32_t ReadTtl(const std::string& text) {
    std::size_t i = 0;
    const bool negative = !text.empty() && text[0] == '-';
    if (!text.empty() && (text[0] == '-' || text[0] == '+'))
        i = 1;
    if (i == text.size())
        return -1;
    std::int64_t value = 0;
    for (; i < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9')
            return -1;
        value = value * 10 + (text[i] - '0');
        if (value > std::int64_t{std::numeric_limits<std::int32_t>::max()} + 1)
            return -1;
    }
    if (negative)
        value = -value;
    if (value > std::numeric_limits<std::int32_t>::max())
        return -1;
    return static_cast<std::int32_t>(value);
}

// Decodes the numeric references of every CDATA section below a node, in document order.
void DecodeCdataRefs(const XmlNode& node) {
    for (XmlNode section : node.CdataSectionsBelow()) {
        const std::string_view value = section.ValueView();
        if (value.find("&#") != std::string_view::npos)
            section.SetValue(DecodeCharRefs(value));
    }
}

TRssItem ReadItem(const XmlNode& itemNode) {
    TRssItem item;
    for (const XmlNode& child : itemNode.ChildNodes()) {
        const std::string name = LowerAscii(child.NodeName());
        if (name == "title")
            item.Title = child.Text();
        else if (name == "link")
            item.Link = DecodeAddressReferences(child.Text());
        else if (name == "description")
            item.Description = child.Text();
        else if (name == "pubdate")
            item.PubDate = child.Text();
        else if (name == "category")
            item.Category = child.Text();
    }
    return item;
}

void ReadImage(const XmlNode& imageNode, TRssImage& image) {
    for (const XmlNode& child : imageNode.ChildNodes()) {
        const std::string name = LowerAscii(child.NodeName());
        if (name == "title")
            image.Title = child.Text();
        else if (name == "url")
            image.Url = DecodeAddressReferences(child.Text());
        else if (name == "link")
            image.Link = DecodeAddressReferences(child.Text());
        else if (name == "description")
            image.Description = child.Text();
    }
}

void ReadChannelChildren(const XmlNode& channel, ParseResult& result) {
    DecodeCdataRefs(channel);
    for (const XmlNode& sibling : channel.FollowingSiblings())
        DecodeCdataRefs(sibling);
    const std::vector<XmlNode> children = channel.ChildNodes();
    result.progressTotal = static_cast<std::int32_t>(children.size()) - 1;
    result.progressArguments.reserve(children.size());
    result.items->reserve(children.size());
    TRssHead& head = result.head;
    for (std::size_t i = 0; i < children.size(); ++i) {
        const XmlNode& child = children[i];
        const std::string name = LowerAscii(child.NodeName());
        if (name == "item") {
            result.items->push_back(ReadItem(child));
        } else if (name == "title") {
            head.Title = child.Text();
        } else if (name == "link") {
            head.Link = DecodeAddressReferences(child.Text());
        } else if (name == "description") {
            head.Description = child.Text();
        } else if (name == "language") {
            head.Language = child.Text();
        } else if (name == "lastbuilddate") {
            head.LastBuildDate = child.Text();
        } else if (name == "copyright") {
            head.Copyright = child.Text();
        } else if (name == "ttl") {
            head.Ttl = -1;
            try {
                const std::string text = child.Text();
                if (!text.empty())
                    head.Ttl = ReadTtl(text);
            } catch (const XmlElementTextError&) {
                // An unreadable TTL is no failure; it stays -1.
            }
        } else if (name == "image") {
            ReadImage(child, head.Image);
        }
        result.progressArguments.push_back(static_cast<std::int32_t>(i));
    }
}

} // namespace

std::string ProcessingErrorMessage() { return TryAgainLaterMessage("Error processing RSS data."); }

std::string InvalidFormatMessage() { return TryAgainLaterMessage("Error, invalid RSS format."); }

std::string XmlLoadErrorMessage() { return TryAgainLaterMessage("Error loading XML data."); }

LoadResult LoadFeed(std::optional<std::string_view> body) {
    LoadResult result;
    // The repaired lines go to the parser as the repair makes them.
    XmlLineParser parser;
    result.repair = RepairRssStream(body, [&parser](std::string_view line) { parser.AddLine(line); });
    switch (result.repair) {
    case RepairResult::NoStream:
        result.outcome = StageOutcome::Failure(ProcessingErrorMessage(), BoxKind::Information);
        return result;
    case RepairResult::InvalidFormat:
        result.outcome = StageOutcome::Failure(InvalidFormatMessage(), BoxKind::Information);
        return result;
    case RepairResult::Repaired:
        break;
    }
    result.document = parser.Finish();
    if (!result.document)
        result.outcome = StageOutcome::Failure(XmlLoadErrorMessage(), BoxKind::Information);
    return result;
}

ParseResult ParseFeed(XmlDocument& document) {
    ParseResult result;
    result.head.Encoding = document.Encoding();
    const std::optional<XmlNode> root = document.DocumentElement();
    if (!root) {
        result.outcome = StageOutcome::Failure("Selected file has invalid XML code.", BoxKind::Plain);
        return result;
    }
    if (LowerAscii(root->NodeName()) != "rss") {
        result.outcome = StageOutcome::Failure("Selected file is not a valid RSS file.", BoxKind::Plain);
        return result;
    }
    result.head.RssVersion = root->Attribute("version");
    std::optional<XmlNode> channel;
    for (const XmlNode& child : root->ChildNodes()) {
        if (child.LocalName() == "channel") {
            channel = child;
            break;
        }
    }
    if (!channel) {
        result.outcome =
            StageOutcome::Failure("Selected RSS file has not channel information.", BoxKind::Plain);
        return result;
    }
    result.items.emplace();
    try {
        ReadChannelChildren(*channel, result);
    } catch (const XmlElementTextError& error) {
        result.outcome = StageOutcome::Failure(error.what(), BoxKind::Error);
    } catch (const XmlCharRefError& error) {
        result.outcome = StageOutcome::Failure(error.what(), BoxKind::Error);
    }
    return result;
}

FeedReading ReadFeed(std::optional<std::string> body) {
    FeedReading reading;
    LoadResult load = LoadFeed(body ? std::optional<std::string_view>(*body) : std::nullopt);
    body.reset();
    reading.repair = load.repair;
    if (!load.outcome.ok) {
        reading.stage = FeedStage::Load;
        reading.outcome = std::move(load.outcome);
        return reading;
    }
    ParseResult parse = ParseFeed(*load.document);
    reading.head = std::move(parse.head);
    reading.items = std::move(parse.items);
    reading.progressTotal = parse.progressTotal;
    reading.progressArguments = std::move(parse.progressArguments);
    if (!parse.outcome.ok) {
        reading.stage = FeedStage::Parse;
        reading.outcome = std::move(parse.outcome);
        return reading;
    }
    // The document goes only after the captions are made: its many small blocks, once freed,
    // would make every allocation of the captions search through them.
    reading.list = ListHeadlines(reading.items);
    load.document.reset();
    if (!reading.list.error.empty()) {
        reading.stage = FeedStage::List;
        reading.outcome = StageOutcome::Failure(reading.list.error, BoxKind::Error);
    }
    return reading;
}

std::string_view FeedStageName(FeedStage stage) {
    switch (stage) {
    case FeedStage::Ok:
        return "ok";
    case FeedStage::Load:
        return "load";
    case FeedStage::Parse:
        return "parse";
    case FeedStage::List:
        return "list";
    }
    return "ok";
}

std::string_view BoxKindName(BoxKind box) {
    switch (box) {
    case BoxKind::None:
        return "";
    case BoxKind::Information:
        return "information";
    case BoxKind::Plain:
        return "plain";
    case BoxKind::Error:
        return "error";
    }
    return "";
}

} // namespace quillfox
