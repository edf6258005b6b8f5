#include "rss/rss_reader.h"

#include "common/program_texts.h"
#include "rss/address_references.h"
#include "rss/html_convert.h"

#include <algorithm>
#include <limits>

namespace quillfox {

namespace {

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

bool HoldsCharRef(std::string_view text) { return text.find("&#") != std::string_view::npos; }

// Raises XmlCharRefError for the first numeric reference that names no character in a CDATA
// section below a node, in document order, before anything is read: such a section fails the
// whole reading, wherever it lies.
void CheckCdataSection(std::string_view value) {
    if (HoldsCharRef(value))
        DecodeCharRefs(value);
}

void CheckCdataRefs(const XmlNode& node) { node.VisitCdataSectionsBelow(CheckCdataSection); }

// An element's text (its single text node, see TextChild) into a field of the head or of a
// record, with the numeric references of a CDATA section decoded on the copy; the document
// itself is only read. Empty when the element has no text.
template <typename Field>
void ReadText(const std::optional<XmlTextValue>& text, Field& field) {
    if (!text)
        field.clear();
    else if (text->cdata && HoldsCharRef(text->value))
        field = DecodeCharRefs(text->value);
    else
        field = text->value;
}

// A child element of the document as the reader takes it.
class ReadElement {
public:
    explicit ReadElement(const XmlNode& node) : node_(node) {}
    bool Is(std::string_view lowerName) const { return node_.NameIsIgnoringCase(lowerName); }
    template <typename Field>
    void Text(Field& field) const {
        const std::optional<XmlNode> child = node_.TextChild();
        ReadText(child ? std::optional<XmlTextValue>({child->ValueView(), child->IsCdataSection()})
                       : std::nullopt,
                 field);
    }

private:
    const XmlNode& node_;
};

// The same for a child element of content the parser did not build as nodes.
class ReadTakenElement {
public:
    explicit ReadTakenElement(const XmlTakenContent::Child& child) : child_(child) {}
    bool Is(std::string_view lowerName) const { return child_.NameIsIgnoringCase(lowerName); }
    template <typename Field>
    void Text(Field& field) const {
        ReadText(child_.TextChild(), field);
    }

private:
    const XmlTakenContent::Child& child_;
};

// A link or an image address: the element's text as DecodeAddressReferences gives it. Only a
// reference starts with "&", so an address without one stays as read, without a copy.
template <typename Element, typename Field>
void ReadAddress(const Element& element, Field& address) {
    element.Text(address);
    if (address.find('&') != Field::npos)
        address = DecodeAddressReferences(address);
}

// Reads an item from its children, as ReadElement or ReadTakenElement give them, into a new
// record of the list; only child elements are ever named like a field. A failure adds nothing.
template <typename Element, typename Children>
void ReadItemFrom(const Children& children, RssItemList& items) {
    TRssItem item = items.NewItem();
    for (const auto& node : children) {
        const Element child(node);
        if (child.Is("title")) {
            child.Text(item.Title);
        } else if (child.Is("link")) {
            ReadAddress(child, item.Link);
        } else if (child.Is("description")) {
            child.Text(item.Description);
        } else if (child.Is("pubdate")) {
            child.Text(item.PubDate);
        } else if (child.Is("category")) {
            child.Text(item.Category);
        }
    }
    items.push_back(std::move(item));
}

void ReadImage(const XmlNode& imageNode, TRssImage& image) {
    for (const XmlNode& node : imageNode.Children()) {
        const ReadElement child(node);
        if (child.Is("title")) {
            child.Text(image.Title);
        } else if (child.Is("url")) {
            ReadAddress(child, image.Url);
        } else if (child.Is("link")) {
            ReadAddress(child, image.Link);
        } else if (child.Is("description")) {
            child.Text(image.Description);
        }
    }
}

// Reads one child of the channel into the head or, for an item, into a new record; true for
// an item.
bool ReadChannelChild(const XmlNode& node, TRssHead& head, RssItemList& items) {
    const ReadElement child(node);
    if (child.Is("item")) {
        ReadItemFrom<ReadElement>(node.Children(), items);
        return true;
    }
    if (child.Is("title")) {
        child.Text(head.Title);
    } else if (child.Is("link")) {
        ReadAddress(child, head.Link);
    } else if (child.Is("description")) {
        child.Text(head.Description);
    } else if (child.Is("language")) {
        child.Text(head.Language);
    } else if (child.Is("lastbuilddate")) {
        child.Text(head.LastBuildDate);
    } else if (child.Is("copyright")) {
        child.Text(head.Copyright);
    } else if (child.Is("ttl")) {
        head.Ttl = -1;
        try {
            std::string text;
            child.Text(text);
            if (!text.empty())
                head.Ttl = ReadTtl(text);
        } catch (const XmlElementTextError&) {
            // An unreadable TTL is no failure; it stays -1.
        }
    } else if (child.Is("image")) {
        ReadImage(node, head.Image);
    }
    return false;
}

TOutcome ReadingFailure(const std::exception& error) {
    return TOutcome::Failure(error.what(), MessageKind::Error);
}

} // namespace

// The one reading of the channel: every child of the channel is taken in document order, as
// soon as the parser has ended it or, in a document parsed whole, one after the other. A bad
// reference in any CDATA section of the channel or after it fails the whole reading with
// nothing read, wherever it lies; a failure while reading keeps what was read before it, and
// the later children are then only checked.
struct ChannelReading {
    std::optional<XmlNode> lastRootChildSeen; // the document element's children looked at
    std::optional<XmlNode> channel;           // the first child named channel, once met
    bool notRss = false;
    std::optional<XmlNode> lastTaken; // the channel's last child taken
    std::size_t taken = 0;
    TRssHead head;
    RssItemList items;
    std::optional<TOutcome> cdataFailure;
    std::optional<TOutcome> readFailure;
    // The item being parsed gets no nodes below it: what lies there comes here instead, and
    // its record is made from that, by the same rules.
    std::optional<XmlNode> takenItem;
    XmlTakenContent takenContent;
    std::stop_token stop; // asked before each child is taken

    // Asked of every element the parser starts outside a taken item.
    XmlTakenContent* TakeContent(const XmlNode& element) {
        if (!InChannel(element) || !element.NameIsIgnoringCase("item"))
            return nullptr;
        takenItem = element;
        return &takenContent;
    }

    // `mayHoldCdataRefs`: whether the parser has met "&#" in a CDATA section so far.
    void Take(const XmlNode& node, bool mayHoldCdataRefs) {
        ++taken;
        const bool takenNode = takenItem && node == *takenItem;
        if (!cdataFailure && mayHoldCdataRefs) {
            try {
                if (takenNode)
                    takenContent.VisitCdataSectionsBelow(CheckCdataSection);
                else
                    node.VisitCdataSections(CheckCdataSection);
            } catch (const XmlCharRefError& error) {
                cdataFailure = ReadingFailure(error);
            }
        }
        if (!cdataFailure && !readFailure) {
            try {
                if (takenNode)
                    ReadItemFrom<ReadTakenElement>(takenContent.Children(), items);
                else
                    ReadChannelChild(node, head, items);
            } catch (const XmlElementTextError& error) {
                readFailure = ReadingFailure(error);
            } catch (const XmlCharRefError& error) {
                readFailure = ReadingFailure(error);
            }
        }
        if (takenNode)
            takenItem.reset();
        else if (ReadElement(node).Is("item"))
            XmlDocument::EmptyElement(node);
    }

    // Takes the channel's children after the last one taken, up to `last` or to the end.
    void TakeUpTo(const std::optional<XmlNode>& last, bool mayHoldCdataRefs) {
        std::optional<XmlNode> next = lastTaken ? lastTaken->FollowingNode() : channel->FirstChild();
        while (next) {
            StopIfAsked(stop);
            const XmlNode node = *next;
            Take(node, mayHoldCdataRefs);
            lastTaken = node;
            if (last && node == *last)
                return;
            next = node.FollowingNode();
        }
    }

    // Hears every element the parser ends; acts on the children of the channel.
    void ElementEnded(const XmlNode& element, bool mayHoldCdataRefs) {
        if (InChannel(element))
            TakeUpTo(element, mayHoldCdataRefs);
    }

    // Whether an element the parser has started is a child of the channel; the channel is
    // looked for on the way, among the document element's children up to the one open.
    bool InChannel(const XmlNode& element) {
        const std::optional<XmlNode> parent = element.ParentElement();
        if (!parent || notRss)
            return false;
        const std::optional<XmlNode> root = parent->ParentElement();
        if (!root || root->ParentElement())
            return false;
        if (!channel && !FindChannel(*root, *parent))
            return false;
        return *parent == *channel;
    }

    // Looks for the first child of the document element named channel among those up to
    // `open`, the one the parser is in; each is looked at once.
    bool FindChannel(const XmlNode& root, const XmlNode& open) {
        if (!lastRootChildSeen && !root.NameIsIgnoringCase("rss")) {
            notRss = true;
            return false;
        }
        std::optional<XmlNode> next =
            lastRootChildSeen ? lastRootChildSeen->FollowingNode() : root.FirstChild();
        while (next) {
            const XmlNode node = *next;
            lastRootChildSeen = node;
            if (node.LocalName() == "channel") {
                channel = node;
                return true;
            }
            if (node == open)
                return false;
            next = node.FollowingNode();
        }
        return false;
    }
};

namespace {

// The parse stage once the channel is known: the children not yet taken are taken, and the
// siblings after the channel are checked.
ParseResult FinishChannelReading(XmlDocument& document, ChannelReading& reading) {
    reading.TakeUpTo(std::nullopt, document.MayHoldCdataCharRefs());
    if (!reading.cdataFailure && document.MayHoldCdataCharRefs()) {
        try {
            for (const XmlNode& sibling : reading.channel->FollowingSiblings())
                CheckCdataRefs(sibling);
        } catch (const XmlCharRefError& error) {
            reading.cdataFailure = ReadingFailure(error);
        }
    }
    ParseResult result;
    result.items.emplace();
    if (reading.cdataFailure) {
        // Nothing counts as read, as when the check runs before the reading.
        result.outcome = *reading.cdataFailure;
    } else {
        result.head = std::move(reading.head);
        *result.items = std::move(reading.items);
        result.progressTotal = static_cast<std::int32_t>(reading.taken) - 1;
        if (reading.readFailure)
            result.outcome = *reading.readFailure;
    }
    result.head.Encoding = document.Encoding();
    result.head.RssVersion = document.DocumentElement()->Attribute("version");
    return result;
}

} // namespace

std::string ProcessingErrorMessage() { return TryAgainLaterMessage("Error processing RSS data."); }

std::string InvalidFormatMessage() { return TryAgainLaterMessage("Error, invalid RSS format."); }

std::string XmlLoadErrorMessage() { return TryAgainLaterMessage("Error loading XML data."); }

namespace {

// A parser that reads the channel as it goes.
class ChannelParser {
public:
    explicit ChannelParser(const std::stop_token& stop = {})
        : reading_(std::make_shared<ChannelReading>()),
          parser_(
              [this](const XmlNode& element) {
                  reading_->ElementEnded(element, parser_.MayHoldCdataCharRefs());
              },
              [this](const XmlNode& element) { return reading_->TakeContent(element); }, stop) {
        reading_->stop = stop;
    }
    ChannelParser(const ChannelParser&) = delete;
    ChannelParser& operator=(const ChannelParser&) = delete;

    void AddLine(std::string_view line) { parser_.AddLine(line); }

    // Makes room for the records of the items the repair rebuilt, so that the list is not
    // moved as it grows. Only address space is taken until records are made; the bound keeps
    // a body of nothing but empty items from asking for more than that.
    void ExpectItems(std::size_t count) {
        constexpr std::size_t kMostItemsReserved = std::size_t{1} << 20;
        reading_->items.reserve(std::min(count, kMostItemsReserved));
    }

    // The document, or the load failure, and what was read of the channel.
    void Finish(LoadResult& result) {
        result.document = parser_.Finish();
        if (!result.document) {
            result.outcome = TOutcome::Failure(XmlLoadErrorMessage(), MessageKind::Information);
            return;
        }
        if (reading_->lastTaken)
            result.channelReading = std::move(reading_);
    }

private:
    std::shared_ptr<ChannelReading> reading_;
    XmlLineParser parser_;
};

} // namespace

LoadResult LoadFeed(std::optional<std::string_view> body, const StreamBytesDone& bytesDone,
                    const std::stop_token& stop) {
    LoadResult result;
    // The repaired lines go to the parser as the repair makes them.
    ChannelParser parser(stop);
    result.repair = RepairRssStream(
        body, [&parser](std::string_view line) { parser.AddLine(line); }, bytesDone,
        [&parser](std::size_t itemBlocks) { parser.ExpectItems(itemBlocks); }, stop);
    switch (result.repair) {
    case RepairResult::NoStream:
        result.outcome = TOutcome::Failure(ProcessingErrorMessage(), MessageKind::Information);
        return result;
    case RepairResult::InvalidFormat:
        result.outcome = TOutcome::Failure(InvalidFormatMessage(), MessageKind::Information);
        return result;
    case RepairResult::Repaired:
        break;
    }
    parser.Finish(result);
    return result;
}

LoadResult OpenFeedText(std::string_view text) {
    LoadResult result;
    result.repair = RepairResult::Repaired;
    ChannelParser parser;
    parser.AddLine(text);
    parser.Finish(result);
    return result;
}

ParseResult ParseFeed(LoadResult& loaded, const std::stop_token& stop) {
    if (loaded.channelReading) {
        loaded.channelReading->stop = stop;
        return FinishChannelReading(*loaded.document, *loaded.channelReading);
    }
    return ParseFeed(*loaded.document, stop);
}

ParseResult ParseFeed(XmlDocument& document, const std::stop_token& stop) {
    ParseResult result;
    result.head.Encoding = document.Encoding();
    const std::optional<XmlNode> root = document.DocumentElement();
    if (!root) {
        result.outcome = TOutcome::Failure("Selected file has invalid XML code.", MessageKind::Plain);
        return result;
    }
    if (!root->NameIsIgnoringCase("rss")) {
        result.outcome = TOutcome::Failure("Selected file is not a valid RSS file.", MessageKind::Plain);
        return result;
    }
    ChannelReading reading;
    reading.stop = stop;
    for (const XmlNode& child : root->Children()) {
        if (child.LocalName() == "channel") {
            reading.channel = child;
            break;
        }
    }
    if (!reading.channel) {
        result.head.RssVersion = root->Attribute("version");
        result.outcome =
            TOutcome::Failure("Selected RSS file has not channel information.", MessageKind::Plain);
        return result;
    }
    reading.items.reserve(reading.channel->ChildCount());
    return FinishChannelReading(document, reading);
}

FeedReading ReadFeed(std::optional<std::string> body) {
    return ReadFeed(body ? std::optional<std::string_view>(*body) : std::nullopt, [&body](std::size_t bytes) {
        if (bytes == std::string_view::npos)
            body.reset();
    });
}

FeedReading ReadFeed(std::optional<std::string_view> body, const StreamBytesDone& releaseBody) {
    FeedReading reading;
    LoadResult load = LoadFeed(body, releaseBody);
    releaseBody(std::string_view::npos);
    reading.repair = load.repair;
    if (!load.outcome.Ok) {
        reading.stage = FeedStage::Load;
        reading.outcome = std::move(load.outcome);
        return reading;
    }
    ParseResult parse = ParseFeed(load);
    reading.head = std::move(parse.head);
    reading.items = std::move(parse.items);
    reading.progressTotal = parse.progressTotal;
    if (!parse.outcome.Ok) {
        reading.stage = FeedStage::Parse;
        reading.outcome = std::move(parse.outcome);
        return reading;
    }
    // The document goes only after the captions are made: its many small blocks, once freed,
    // would make every allocation of the captions search through them.
    reading.list = ListHeadlines(reading.items);
    load.document.reset();
    if (!reading.list.outcome.Ok) {
        reading.stage = FeedStage::List;
        reading.outcome = reading.list.outcome;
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

} // namespace quillfox
