#pragma once

// XML read as a stream of nodes with libxml2's reader: what has been read is
// let go, so that a file of hundreds of megabytes takes the memory of one
// node. The files read here (Moodle XML, the XML inside .docx, .xlsx, .odt
// and .ods) never declare a document type: one that does is refused before
// any of its entities is used, and nothing is fetched from the network. A
// nesting deeper than MaxDepth is refused too.

#include "ImportSource.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

class XmlStream
{
public:
    // The bytes are not copied: they must outlive the stream.
    explicit XmlStream(std::string_view bytes);
    // Read from the source as it is needed.
    explicit XmlStream(const ImportSource &source);
    // Read through `read`, which gives the next bytes into `buffer`: their
    // count, at most `size`, 0 at the end, or -1 with `error` set. For a
    // reader that leaves out parts of a file before libxml2 sees them.
    using Read = std::function<std::int64_t(char *buffer, std::size_t size, std::string &error)>;
    explicit XmlStream(Read read);
    ~XmlStream();
    XmlStream(const XmlStream &) = delete;
    XmlStream &operator=(const XmlStream &) = delete;

    static constexpr int MaxDepth = 128;

    enum class Node { Start, End, Text, Other };
    // The next node; false at the end of the document, or when it cannot be
    // read (then `failed()`, and `error()` says why).
    bool next();
    // Past the current element and all it holds.
    bool skip();
    bool failed() const { return !m_error.empty(); }
    const std::string &error() const { return m_error; }
    int errorLine() const { return m_errorLine; }

    Node node() const { return m_node; }
    // An element that has no end node (<a/>).
    bool isEmpty() const;
    std::string_view name() const;  // the local name
    std::string_view namespaceUri() const;
    std::string_view text() const;  // of a text node (CDATA and white space too)
    std::optional<std::string> attribute(const char *localName, const char *namespaceUri = nullptr) const;
    int depth() const;
    int line() const;

    struct Private;
    // The first error is kept: the one at its place.
    void noteError(const std::string &message, int line);

private:
    std::unique_ptr<Private> d;
    Node m_node = Node::Other;
    std::string m_error;
    int m_errorLine = 0;

    void setUp(void *reader);
    bool afterMove(int status);
};
