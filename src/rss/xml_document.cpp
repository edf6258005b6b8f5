#include "rss/xml_document.h"

#include "common/ascii_text.h"
#include "rss/markup_gate.h"
#include "rss/reading_stop.h"

#include <libxml/SAX2.h>
#include <libxml/encoding.h>
#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/xmlerror.h>

#include <algorithm>
#include <array>
#include <exception>
#include <map>
#include <mutex>
#include <utility>

namespace quillfox {

namespace {

const char* Chars(const xmlChar* text) { return reinterpret_cast<const char*>(text); }

std::string ToString(const xmlChar* text) {
    return text == nullptr ? std::string() : std::string(Chars(text));
}

struct BufferFree {
    void operator()(xmlBuffer* buffer) const { xmlBufferFree(buffer); }
};
using BufferPtr = std::unique_ptr<xmlBuffer, BufferFree>;

struct EncodingHandlerClose {
    void operator()(xmlCharEncodingHandler* handler) const { xmlCharEncCloseFunc(handler); }
};
using EncodingHandlerPtr = std::unique_ptr<xmlCharEncodingHandler, EncodingHandlerClose>;

struct ParserContextFree {
    void operator()(xmlParserCtxt* context) const {
        if (context->myDoc != nullptr)
            xmlFreeDoc(context->myDoc);
        context->myDoc = nullptr;
        xmlFreeParserCtxt(context);
    }
};
using ParserContextPtr = std::unique_ptr<xmlParserCtxt, ParserContextFree>;

// Parser messages are not shown anywhere; a document either loads or it does not.
void IgnoreStructuredError(void*, xmlErrorPtr) {}

// The CJK encodings of several bytes a character whose later bytes are all 0x40 or more (or
// digits), so that "<", "=", quotes, blanks and ">" are never part of another character; by
// their names with only letters and digits, in capitals.
constexpr std::array<std::string_view, 31> kMultiByteEncodings = {
    "SHIFTJIS", "SJIS",     "XSJIS",  "MSKANJI",   "CSSHIFTJIS", "CP932",      "MS932",   "WINDOWS31J",
    "EUCJP",    "XEUCJP",   "EUCKR",  "CSEUCKR",   "CP949",      "MS949",      "UHC",     "EUCCN",
    "GB2312",   "CSGB2312", "GBK",    "CP936",     "MS936",      "WINDOWS936", "GB18030", "BIG5",
    "CSBIG5",   "CNBIG5",   "XXBIG5", "BIG5HKSCS", "CP950",      "MS950",      "EUCTW"};

void IgnoreGenericError(void*, const char*, ...) {}

// While it lives, libxml2's messages on this thread go nowhere.
class QuietLibxml {
public:
    QuietLibxml()
        : generic_(xmlGenericError), genericContext_(xmlGenericErrorContext), structured_(xmlStructuredError),
          structuredContext_(xmlStructuredErrorContext) {
        xmlSetGenericErrorFunc(nullptr, IgnoreGenericError);
        xmlSetStructuredErrorFunc(nullptr, IgnoreStructuredError);
    }
    QuietLibxml(const QuietLibxml&) = delete;
    QuietLibxml& operator=(const QuietLibxml&) = delete;
    ~QuietLibxml() {
        xmlSetGenericErrorFunc(genericContext_, generic_);
        xmlSetStructuredErrorFunc(structuredContext_, structured_);
    }

private:
    xmlGenericErrorFunc generic_;
    void* genericContext_;
    xmlStructuredErrorFunc structured_;
    void* structuredContext_;
};

// What libxml2's decoder for `name` makes of `bytes`, with a decoder of its own; empty when it
// refuses them or holds them back.
std::string Decode(const std::string& name, std::string_view bytes) {
    const EncodingHandlerPtr handler(xmlFindCharEncodingHandler(name.c_str()));
    const BufferPtr in(xmlBufferCreate());
    const BufferPtr out(xmlBufferCreate());
    if (handler == nullptr || in == nullptr || out == nullptr)
        throw std::bad_alloc();
    xmlBufferAdd(in.get(), reinterpret_cast<const xmlChar*>(bytes.data()), static_cast<int>(bytes.size()));
    xmlCharEncInFunc(handler.get(), out.get(), in.get());
    return {Chars(xmlBufferContent(out.get())), static_cast<std::size_t>(xmlBufferLength(out.get()))};
}

// Whether libxml2's decoder for `name` decodes one byte at a time and leaves ASCII alone: every
// byte below 0x80, before any other, is itself (so no such byte shifts to another state, as in
// ISO-2022 or UTF-7), and every other byte is refused or one character that is not ASCII and
// takes none of the bytes that look like markup after it.
bool DecodesByteByByteAsAscii(const std::string& name) {
    if (EncodingHandlerPtr(xmlFindCharEncodingHandler(name.c_str())) == nullptr)
        return true;         // unknown to libxml2: the parser stops at the declaration
    const QuietLibxml quiet; // refusals are expected here
    for (int value = 0; value < 256; ++value) {
        const char byte = static_cast<char>(value);
        const std::string_view after = value < 0x80 ? "A$({-" : "A<=\"'> \t\r\n";
        for (const char next : after) {
            const std::string decoded = Decode(name, std::string{byte, next});
            if (value < 0x80) {
                if (decoded != std::string{byte, next})
                    return false;
            } else if (!decoded.empty()) {
                const auto lead = static_cast<unsigned char>(decoded.front());
                const std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
                if (lead < 0xC2 || decoded.size() != length + 1 || decoded.back() != next)
                    return false;
            }
        }
    }
    return true;
}

// Whether every byte that looks like markup stands for itself in the encoding `name` names
// (see MarkupGate), as libxml2 decodes it.
bool MarkupBytesAreThemselves(std::string_view name) {
    std::string key;
    for (const char c : name) {
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))
            key.push_back(c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c);
    }
    if (key == "UTF8" ||
        std::find(kMultiByteEncodings.begin(), kMultiByteEncodings.end(), key) != kMultiByteEncodings.end())
        return true;
    // Trying a decoder takes a few hundred conversions; each name is tried once per run.
    static std::mutex mutex;
    static std::map<std::string, bool, std::less<>> known;
    const std::lock_guard<std::mutex> lock(mutex);
    const auto found = known.find(name);
    if (found != known.end())
        return found->second;
    const std::string exact(name);
    const bool themselves = DecodesByteByByteAsAscii(exact);
    known.emplace(exact, themselves);
    return themselves;
}

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

bool IsBlankText(const xmlNode* node) {
    if (node->type != XML_TEXT_NODE || node->content == nullptr)
        return false;
    for (const xmlChar* c = node->content; *c != 0; ++c) {
        if (!IsBlank(static_cast<char>(*c)))
            return false;
    }
    return true;
}

// The rule of TextChild over the child nodes of an element, however they are held: the only
// node, or among several the one that is not blank text; none without nodes or when all are
// blank; XmlElementTextError when more than one is not blank or the one is neither text nor
// CDATA. `next` gives the node after one, or null.
template <typename Node, typename Next, typename IsBlankText, typename IsTextOrCdata>
Node* SingleTextNode(Node* first, Next next, IsBlankText isBlankText, IsTextOrCdata isTextOrCdata) {
    if (first == nullptr)
        return nullptr;
    Node* single = nullptr;
    if (next(first) == nullptr) {
        single = first;
    } else {
        for (Node* node = first; node != nullptr; node = next(node)) {
            if (isBlankText(node))
                continue;
            if (single != nullptr)
                throw XmlElementTextError();
            single = node;
        }
        if (single == nullptr)
            return nullptr;
    }
    if (isTextOrCdata(single))
        return single;
    throw XmlElementTextError();
}

// The first node from `node` on that is not blank text.
xmlNode* SkipBlankText(xmlNode* node) {
    while (node != nullptr && IsBlankText(node))
        node = node->next;
    return node;
}

bool EqualsLowered(std::string_view text, std::string_view lower) {
    if (text.size() != lower.size())
        return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (AsciiLower(text[i]) != lower[i])
            return false;
    }
    return true;
}

std::string_view View(const xmlChar* text) { return text == nullptr ? std::string_view() : Chars(text); }

// EqualsLowered(View(text), lower) without first measuring the text: names are compared with
// several candidates for every child of every item.
bool EqualsLowered(const xmlChar* text, std::string_view lower) {
    if (text == nullptr)
        return lower.empty();
    for (std::size_t i = 0; i < lower.size(); ++i) {
        if (text[i] == 0 || AsciiLower(static_cast<char>(text[i])) != lower[i])
            return false;
    }
    return text[lower.size()] == 0;
}

// Watches the CDATA blocks the parser hands on for "&#", also where one block ends in "&" and
// the next begins with "#" (a long section comes in several blocks).
struct CdataWatch {
    bool sawCharRef = false;
    bool afterAmpersand = false;

    void See(std::string_view block) {
        if (block.empty())
            return;
        if ((afterAmpersand && block.front() == '#') || block.find("&#") != std::string_view::npos)
            sawCharRef = true;
        afterAmpersand = block.back() == '&';
    }
};

// What the parser's callbacks reach through the context's private pointer.
struct ParserWatch {
    CdataWatch cdata;
    XmlLineParser::ElementEnded elementEnded;
    XmlLineParser::ContentTaker takeContent;
    xmlSAXHandler tree{}; // libxml2's own callbacks, which make the nodes
    XmlTakenContent* taking = nullptr;
    std::exception_ptr failure;
    bool refused = false; // the document may not be read (see Refuse)
};

ParserWatch& WatchOf(void* context) {
    return *static_cast<ParserWatch*>(static_cast<xmlParserCtxtPtr>(context)->_private);
}

// Stops the parser for good: the document counts as not well-formed.
void Refuse(void* context) {
    WatchOf(context).refused = true;
    xmlStopParser(static_cast<xmlParserCtxtPtr>(context));
}

// A document's DTD may name an external subset, which is never loaded, but its internal subset
// may declare nothing: an entity could stand for any amount of text wherever it is referred to
// (an attribute is read with its references replaced), and an attribute-list declaration adds
// its defaults to every element of that name, which libxml2 then compares with all its other
// attributes. No feed needs either, so the first declaration ends the reading.
void RefusedEntityDeclaration(void* context, const xmlChar*, int, const xmlChar*, const xmlChar*, xmlChar*) {
    Refuse(context);
}

void RefusedUnparsedEntityDeclaration(void* context, const xmlChar*, const xmlChar*, const xmlChar*,
                                      const xmlChar*) {
    Refuse(context);
}

void RefusedAttributeDeclaration(void* context, const xmlChar*, const xmlChar*, int, int, const xmlChar*,
                                 xmlEnumerationPtr values) {
    xmlFreeEnumeration(values); // handed to the callback
    Refuse(context);
}

void RefusedElementDeclaration(void* context, const xmlChar*, int, xmlElementContentPtr) { Refuse(context); }

void RefusedNotationDeclaration(void* context, const xmlChar*, const xmlChar*, const xmlChar*) {
    Refuse(context);
}

// libxml2 looks a prefix up by going through every namespace declaration in scope, for every
// prefixed element and attribute; so many declarations in scope would make each name cost as
// much as all of them.
constexpr int kMostNamespacesInScope = 256;

std::string_view View(const xmlChar* text, int length) {
    return {Chars(text), static_cast<std::size_t>(length)};
}

// Runs a step of a callback. Nothing may be thrown through libxml2's frames: the failure waits
// until the parser returns.
template <typename Step>
void Guarded(void* context, Step step) {
    try {
        step();
    } catch (...) {
        WatchOf(context).failure = std::current_exception();
        xmlStopParser(static_cast<xmlParserCtxtPtr>(context));
    }
}

// Hands an event inside a taken element to its content, and any other to libxml2's own
// callback, which makes the node.
template <typename ToTaken, typename ToTree>
void Route(void* context, ToTaken toTaken, ToTree toTree) {
    ParserWatch& watch = WatchOf(context);
    if (watch.taking != nullptr)
        Guarded(context, [&] { toTaken(*watch.taking); });
    else
        toTree(watch.tree);
}

void WatchedCdataBlock(void* context, const xmlChar* value, int length) {
    WatchOf(context).cdata.See(View(value, length));
    Route(
        context, [&](XmlTakenContent& taken) { taken.CdataBlock(View(value, length)); },
        [&](const xmlSAXHandler& tree) { tree.cdataBlock(context, value, length); });
}

void WatchedStartElement(void* context, const xmlChar* localName, const xmlChar* prefix, const xmlChar* uri,
                         int namespaceCount, const xmlChar** namespaces, int attributeCount,
                         int defaultedCount, const xmlChar** attributes) {
    ParserWatch& watch = WatchOf(context);
    auto* parserContext = static_cast<xmlParserCtxtPtr>(context);
    // The parser's stack holds a prefix and a name for each declaration in scope.
    if (parserContext->nsNr / 2 > kMostNamespacesInScope) {
        Refuse(context);
        return;
    }
    if (watch.taking != nullptr) {
        Guarded(context, [&] { watch.taking->ElementStarted(View(prefix), View(localName)); });
        return;
    }
    xmlNode* parent = parserContext->node;
    watch.tree.startElementNs(context, localName, prefix, uri, namespaceCount, namespaces, attributeCount,
                              defaultedCount, attributes);
    xmlNode* element = parserContext->node;
    // A document type declaration can make libxml2 build nodes in ways the taken content does
    // not follow (references to entities it does not declare): such a document is built whole.
    if (!watch.takeContent || element == nullptr || element == parent || watch.failure ||
        parserContext->myDoc == nullptr || parserContext->myDoc->intSubset != nullptr)
        return;
    Guarded(context, [&] {
        watch.taking = watch.takeContent(XmlNode(element));
        if (watch.taking != nullptr)
            watch.taking->Begin();
    });
}

void WatchedEndElement(void* context, const xmlChar* localName, const xmlChar* prefix, const xmlChar* uri) {
    ParserWatch& watch = WatchOf(context);
    if (watch.taking != nullptr && watch.taking->ElementsOpen() > 0) {
        Guarded(context, [&] { watch.taking->ElementEnded(); });
        return;
    }
    watch.taking = nullptr;
    auto* parserContext = static_cast<xmlParserCtxtPtr>(context);
    xmlNode* element = parserContext->node;
    watch.tree.endElementNs(context, localName, prefix, uri);
    if (element == nullptr || watch.failure || !watch.elementEnded)
        return;
    Guarded(context, [&] { watch.elementEnded(XmlNode(element)); });
}

void WatchedCharacters(void* context, const xmlChar* text, int length) {
    Route(
        context, [&](XmlTakenContent& taken) { taken.Characters(View(text, length)); },
        [&](const xmlSAXHandler& tree) { tree.characters(context, text, length); });
}

// Blanks libxml2 would leave out (NOBLANKS) are kept in taken content, where it makes no
// difference (see XmlTakenContent).
void WatchedIgnorableWhitespace(void* context, const xmlChar* text, int length) {
    Route(
        context, [&](XmlTakenContent& taken) { taken.Characters(View(text, length)); },
        [&](const xmlSAXHandler& tree) { tree.ignorableWhitespace(context, text, length); });
}

void WatchedComment(void* context, const xmlChar* text) {
    Route(
        context, [](XmlTakenContent& taken) { taken.OtherNode(); },
        [&](const xmlSAXHandler& tree) { tree.comment(context, text); });
}

void WatchedProcessingInstruction(void* context, const xmlChar* target, const xmlChar* data) {
    Route(
        context, [](XmlTakenContent& taken) { taken.OtherNode(); },
        [&](const xmlSAXHandler& tree) { tree.processingInstruction(context, target, data); });
}

void WatchedReference(void* context, const xmlChar* name) {
    Route(
        context, [](XmlTakenContent& taken) { taken.OtherNode(); },
        [&](const xmlSAXHandler& tree) { tree.reference(context, name); });
}

// NOBLANKS only saves memory: libxml2 then leaves out a subset of the whitespace-only text
// nodes that the node lists skip anyway (never an element's only child, never text next to text).
constexpr int kParseOptions =
    XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING | XML_PARSE_COMPACT | XML_PARSE_NOBLANKS;

// Feeds the text to a push parser in pieces of this size, so the document text never has to
// exist in one piece and libxml2 never copies all of it. Pieces that stay in the processor's
// cache parse faster than larger ones (256 KB took 3 to 5 % longer on a 1 MB feed).
constexpr std::size_t kChunkSize = 32 * 1024;

} // namespace

class XmlLineParser::PushParser {
public:
    PushParser(XmlLineParser::ElementEnded elementEnded, XmlLineParser::ContentTaker takeContent,
               std::stop_token stop)
        : stop_(std::move(stop)) {
        // Documents are read on more than one thread; libxml2 sets itself up once before.
        static std::once_flag setUp;
        std::call_once(setUp, xmlInitParser);
        watch_.elementEnded = std::move(elementEnded);
        watch_.takeContent = std::move(takeContent);
        context_.reset(xmlCreatePushParserCtxt(nullptr, nullptr, nullptr, 0, nullptr));
        if (context_ == nullptr)
            throw std::bad_alloc();
        xmlCtxtUseOptions(context_.get(), kParseOptions);
        xmlSAXHandler& sax = *context_->sax;
        sax.serror = IgnoreStructuredError;
        sax.error = nullptr;
        sax.warning = nullptr;
        watch_.tree = sax;
        sax.cdataBlock = WatchedCdataBlock;
        sax.startElementNs = WatchedStartElement;
        sax.entityDecl = RefusedEntityDeclaration;
        sax.unparsedEntityDecl = RefusedUnparsedEntityDeclaration;
        sax.attributeDecl = RefusedAttributeDeclaration;
        sax.elementDecl = RefusedElementDeclaration;
        sax.notationDecl = RefusedNotationDeclaration;
        if (watch_.elementEnded || watch_.takeContent)
            sax.endElementNs = WatchedEndElement;
        if (watch_.takeContent) {
            sax.characters = WatchedCharacters;
            sax.ignorableWhitespace = WatchedIgnorableWhitespace;
            sax.comment = WatchedComment;
            sax.processingInstruction = WatchedProcessingInstruction;
            sax.reference = WatchedReference;
        }
        context_->_private = &watch_;
        pending_.reserve(kChunkSize);
    }

    bool SawCdataCharRef() const { return watch_.cdata.sawCharRef; }

    void Add(std::string_view text) {
        if (ok_ && !gate_.Pass(text))
            ok_ = false;
        while (!text.empty() && ok_) {
            const std::size_t room = kChunkSize - pending_.size();
            const std::size_t take = std::min(room, text.size());
            pending_.append(text.substr(0, take));
            text.remove_prefix(take);
            if (pending_.size() == kChunkSize) {
                StopIfAsked(stop_);
                Push(false);
            }
        }
    }

    std::optional<xmlDocPtr> Finish() {
        if (ok_ && !gate_.Finish())
            ok_ = false;
        if (ok_)
            Push(true);
        if (!ok_ || context_->wellFormed == 0 || context_->myDoc == nullptr)
            return std::nullopt;
        xmlDocPtr doc = context_->myDoc;
        context_->myDoc = nullptr;
        return doc;
    }

private:
    void Push(bool last) {
        const int error =
            xmlParseChunk(context_.get(), pending_.data(), static_cast<int>(pending_.size()), last ? 1 : 0);
        pending_.clear();
        if (watch_.failure)
            std::rethrow_exception(std::exchange(watch_.failure, nullptr));
        if (error != 0 || context_->wellFormed == 0 || watch_.refused)
            ok_ = false;
    }

    ParserWatch watch_;
    MarkupGate gate_{MarkupBytesAreThemselves};
    std::stop_token stop_;
    ParserContextPtr context_;
    std::string pending_;
    bool ok_ = true;
};

XmlElementTextError::XmlElementTextError()
    : std::runtime_error("Element does not contain a single text node") {}

std::string XmlNode::NodeName() const {
    switch (node_->type) {
    case XML_ELEMENT_NODE:
        if (node_->ns != nullptr && node_->ns->prefix != nullptr)
            return ToString(node_->ns->prefix) + ":" + ToString(node_->name);
        return ToString(node_->name);
    case XML_TEXT_NODE:
        return "#text";
    case XML_CDATA_SECTION_NODE:
        return "#cdata-section";
    case XML_COMMENT_NODE:
        return "#comment";
    default:
        return ToString(node_->name);
    }
}

std::string XmlNode::LocalName() const {
    if (node_->type == XML_ELEMENT_NODE)
        return ToString(node_->name);
    return NodeName();
}

std::vector<XmlNode> XmlNode::ChildNodes() const {
    std::vector<XmlNode> nodes;
    for (const XmlNode& child : Children())
        nodes.push_back(child);
    return nodes;
}

XmlChildren XmlNode::Children() const { return XmlChildren(node_); }

std::size_t XmlNode::ChildCount() const {
    std::size_t count = 0;
    for ([[maybe_unused]] const XmlNode& child : Children())
        ++count;
    return count;
}

std::vector<XmlNode> XmlNode::FollowingSiblings() const {
    std::vector<XmlNode> nodes;
    for (std::optional<XmlNode> next = FollowingNode(); next; next = next->FollowingNode())
        nodes.push_back(*next);
    return nodes;
}

bool XmlNode::NameIsIgnoringCase(std::string_view lowerName) const {
    switch (node_->type) {
    case XML_ELEMENT_NODE:
        if (node_->ns != nullptr && node_->ns->prefix != nullptr) {
            const std::string_view prefix = View(node_->ns->prefix);
            return lowerName.size() > prefix.size() && lowerName[prefix.size()] == ':' &&
                   EqualsLowered(prefix, lowerName.substr(0, prefix.size())) &&
                   EqualsLowered(node_->name, lowerName.substr(prefix.size() + 1));
        }
        return EqualsLowered(node_->name, lowerName);
    case XML_TEXT_NODE:
        return lowerName == "#text";
    case XML_CDATA_SECTION_NODE:
        return lowerName == "#cdata-section";
    case XML_COMMENT_NODE:
        return lowerName == "#comment";
    default:
        return EqualsLowered(node_->name, lowerName);
    }
}

XmlChildren::Iterator& XmlChildren::Iterator::operator++() {
    current_.node_ = SkipBlankText(current_.node_->next);
    return *this;
}

XmlChildren::Iterator XmlChildren::begin() const {
    xmlNode* first = parent_->children;
    // A blank text node that is the only child is kept, as ChildNodes keeps it.
    if (first != nullptr && first->next == nullptr)
        return Iterator(first);
    return Iterator(SkipBlankText(first));
}

std::string XmlNode::Attribute(const std::string& name) const {
    if (node_->type != XML_ELEMENT_NODE)
        return {};
    // What xmlGetProp gives, read in one pass: the attribute of that name whatever its
    // namespace, or else a default its DTD declares. A reference to an entity stands for
    // nothing: a document that declares entities is never read, so none names one.
    const xmlAttr* attribute = xmlHasProp(node_, reinterpret_cast<const xmlChar*>(name.c_str()));
    if (attribute == nullptr)
        return {};
    if (attribute->type == XML_ATTRIBUTE_DECL)
        return ToString(reinterpret_cast<const xmlAttribute*>(attribute)->defaultValue);
    std::string value;
    for (const xmlNode* part = attribute->children; part != nullptr; part = part->next) {
        if (part->type == XML_TEXT_NODE || part->type == XML_CDATA_SECTION_NODE)
            value.append(View(part->content));
    }
    return value;
}

std::optional<XmlNode> XmlNode::TextChild() const {
    // The same children ChildNodes gives, met without collecting them: this runs for every
    // field of every item.
    xmlNode* single = SingleTextNode(
        node_->children, [](xmlNode* node) { return node->next; }, IsBlankText,
        [](xmlNode* node) { return node->type == XML_TEXT_NODE || node->type == XML_CDATA_SECTION_NODE; });
    return single == nullptr ? std::nullopt : std::optional<XmlNode>(XmlNode(single));
}

std::string XmlNode::Text() const {
    const std::optional<XmlNode> child = TextChild();
    return child ? std::string(child->ValueView()) : std::string();
}

namespace {

void VisitCdataSectionsFrom(xmlNode* first, const std::function<void(std::string_view)>& visit);

// A CDATA section itself, and the sections below an element; nothing for other nodes (not, for
// one, what an entity reference stands for).
void VisitCdataSectionsAt(xmlNode* node, const std::function<void(std::string_view)>& visit) {
    if (node->type == XML_CDATA_SECTION_NODE)
        visit(View(node->content));
    else if (node->type == XML_ELEMENT_NODE)
        VisitCdataSectionsFrom(node->children, visit);
}

void VisitCdataSectionsFrom(xmlNode* first, const std::function<void(std::string_view)>& visit) {
    for (xmlNode* node = first; node != nullptr; node = node->next)
        VisitCdataSectionsAt(node, visit);
}

} // namespace

void XmlNode::VisitCdataSectionsBelow(const std::function<void(std::string_view)>& visit) const {
    VisitCdataSectionsFrom(node_->children, visit);
}

void XmlNode::VisitCdataSections(const std::function<void(std::string_view)>& visit) const {
    VisitCdataSectionsAt(node_, visit);
}

std::optional<XmlNode> XmlNode::FollowingNode() const {
    xmlNode* next = SkipBlankText(node_->next);
    return next == nullptr ? std::nullopt : std::optional<XmlNode>(XmlNode(next));
}

std::optional<XmlNode> XmlNode::FirstChild() const {
    xmlNode* first = SkipBlankText(node_->children);
    return first == nullptr ? std::nullopt : std::optional<XmlNode>(XmlNode(first));
}

std::optional<XmlNode> XmlNode::ParentElement() const {
    if (node_->parent == nullptr || node_->parent->type != XML_ELEMENT_NODE)
        return std::nullopt;
    return XmlNode(node_->parent);
}

bool XmlNode::IsCdataSection() const { return node_->type == XML_CDATA_SECTION_NODE; }

std::string_view XmlNode::ValueView() const {
    if ((node_->type != XML_TEXT_NODE && node_->type != XML_CDATA_SECTION_NODE) || node_->content == nullptr)
        return {};
    return Chars(node_->content);
}

bool XmlTakenContent::Child::NameIsIgnoringCase(std::string_view lowerName) const {
    return EqualsLowered(name_, lowerName);
}

std::optional<XmlTextValue> XmlTakenContent::Child::TextChild() const {
    // The rule of XmlNode::TextChild, on the nodes libxml2 would have made.
    const auto textOf = [this](const Node* node) { return std::string_view(content_->texts_[node->text]); };
    const Node* const first = nodeCount_ == 0 ? nullptr : content_->nodes_.data() + firstNode_;
    const Node* const end = first + nodeCount_;
    const Node* single = SingleTextNode(
        first, [end](const Node* node) { return node + 1 == end ? nullptr : node + 1; },
        [&textOf](const Node* node) {
            if (node->kind != NodeKind::Text)
                return false;
            const std::string_view text = textOf(node);
            return std::all_of(text.begin(), text.end(), IsBlank);
        },
        [](const Node* node) { return node->kind == NodeKind::Text || node->kind == NodeKind::Cdata; });
    if (single == nullptr)
        return std::nullopt;
    return XmlTextValue{textOf(single), single->kind == NodeKind::Cdata};
}

void XmlTakenContent::VisitCdataSectionsBelow(const std::function<void(std::string_view)>& visit) const {
    for (const std::size_t text : cdata_)
        visit(texts_[text]);
}

void XmlTakenContent::Begin() {
    children_.clear();
    nodes_.clear();
    cdata_.clear();
    textsUsed_ = 0;
    open_.assign(1, Open{});
}

std::size_t XmlTakenContent::NewText(std::string_view text) {
    if (textsUsed_ == texts_.size())
        texts_.emplace_back();
    texts_[textsUsed_].assign(text);
    return textsUsed_++;
}

// A node directly below the open element; kept only when that is a child element.
void XmlTakenContent::AddNode(NodeKind kind, std::size_t text) {
    Open& parent = open_.back();
    parent.lastKind = kind;
    parent.lastText = text;
    if (open_.size() == 2)
        nodes_.push_back(Node{kind, text});
}

void XmlTakenContent::ElementStarted(std::string_view prefix, std::string_view localName) {
    if (open_.size() == 1) {
        Child& child = children_.emplace_back();
        child.content_ = this;
        child.name_.assign(prefix);
        if (!prefix.empty())
            child.name_.push_back(':');
        child.name_.append(localName);
        child.firstNode_ = nodes_.size();
    }
    AddNode(NodeKind::Element);
    open_.emplace_back();
}

void XmlTakenContent::ElementEnded() {
    if (open_.size() == 2)
        children_.back().nodeCount_ = nodes_.size() - children_.back().firstNode_;
    open_.pop_back();
}

void XmlTakenContent::Characters(std::string_view text) {
    Open& parent = open_.back();
    if (parent.lastKind == NodeKind::Text) {
        if (open_.size() == 2)
            texts_[parent.lastText].append(text);
        return;
    }
    // Only the text directly below a child element is read.
    AddNode(NodeKind::Text, open_.size() == 2 ? NewText(text) : 0);
}

void XmlTakenContent::CdataBlock(std::string_view text) {
    Open& parent = open_.back();
    if (parent.lastKind == NodeKind::Cdata) {
        texts_[parent.lastText].append(text);
        return;
    }
    const std::size_t stored = NewText(text);
    cdata_.push_back(stored);
    AddNode(NodeKind::Cdata, stored);
}

void XmlTakenContent::OtherNode() { AddNode(NodeKind::Other); }

void XmlDocument::DocFree::operator()(_xmlDoc* doc) const { xmlFreeDoc(doc); }

XmlDocument::XmlDocument(_xmlDoc* doc, bool cdataCharRefs) : doc_(doc), cdataCharRefs_(cdataCharRefs) {}
XmlDocument::XmlDocument(XmlDocument&&) noexcept = default;
XmlDocument& XmlDocument::operator=(XmlDocument&&) noexcept = default;
XmlDocument::~XmlDocument() = default;

XmlLineParser::XmlLineParser(ElementEnded elementEnded, ContentTaker takeContent, std::stop_token stop)
    : parser_(
          std::make_unique<PushParser>(std::move(elementEnded), std::move(takeContent), std::move(stop))) {}
XmlLineParser::~XmlLineParser() = default;

void XmlLineParser::AddLine(std::string_view line) {
    if (!firstLine_)
        parser_->Add("\r\n");
    firstLine_ = false;
    parser_->Add(line);
}

std::optional<XmlDocument> XmlLineParser::Finish() {
    const auto doc = parser_->Finish();
    if (!doc)
        return std::nullopt;
    return XmlDocument(*doc, parser_->SawCdataCharRef());
}

bool XmlLineParser::MayHoldCdataCharRefs() const { return parser_->SawCdataCharRef(); }

void XmlDocument::EmptyElement(const XmlNode& element) {
    xmlNode* node = element.node_;
    if (node->type != XML_ELEMENT_NODE || node->children == nullptr)
        return;
    xmlFreeNodeList(node->children);
    node->children = nullptr;
    node->last = nullptr;
}

std::optional<XmlDocument> XmlDocument::Parse(std::string_view text) {
    XmlLineParser parser;
    parser.AddLine(text);
    return parser.Finish();
}

std::optional<XmlNode> XmlDocument::DocumentElement() const {
    xmlNode* root = xmlDocGetRootElement(doc_.get());
    if (root == nullptr)
        return std::nullopt;
    return XmlNode(root);
}

std::string XmlDocument::Encoding() const { return ToString(doc_->encoding); }

} // namespace quillfox
