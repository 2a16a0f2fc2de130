#include "diagnostics/SecretScan.hpp"

#include "diagnostics/OneTimeCodes.hpp"
#include "diagnostics/PublishedSecrets.hpp"
#include "diagnostics/SecretReferences.hpp"
#include "diagnostics/SecretRuns.hpp"
#include "diagnostics/SecretShapes.hpp"
#include "diagnostics/SecretUnits.hpp"
#include "diagnostics/SecretValues.hpp"

#include <algorithm>
#include <iterator>

namespace marlet {

SecretScan::SecretScan(std::u16string_view text) : text_(text), tokens_(text) {}

// The text's tokens in order, each offered to the forms that may begin at it; then the shapes that
// need no key.
std::vector<SecretScan::Assignment> SecretScan::assignments(Open& open) {
    previousLine_ = std::move(open.lastLine);
    previousTail_ = wordsAtTheEnd(previousLine_);
    carried(open);
    lineBegins(0);
    const auto& tokens = tokens_.tokens();
    for (std::size_t index = 0; index < tokens.size(); ++index) {
        tokenAt(index);
    }
    fixedShapes();
    open = {};
    open.value = std::move(endsWithKey_);
    open.joined = std::move(endsWithCopula_);
    open.block = std::move(openBlock_);
    open.object = std::move(openObject_);
    open.privateKey = inPrivateKey_;
    const std::size_t last = tokens_.lastLineStart();
    open.lastLine = std::u16string(
        text_.substr(std::max(last, text_.size() - std::min(text_.size(), SecretForms::lastLineKept))));
    return std::move(found_);
}

void SecretScan::tokenAt(std::size_t index) {
    const Token& token = tokens_.tokens()[index];
    switch (token.kind) {
    case Kind::lineBreak:
        lineBegins(token.end);
        break;
    case Kind::opener:
        lineBrackets_.push_back(token.begin);
        argumentsAt(token.begin);
        break;
    case Kind::closer:
        if (!lineBrackets_.empty() &&
            text_[token.begin] == SecretForms::bracketCloser(text_[lineBrackets_.back()])) {
            lineBrackets_.pop_back();
        }
        break;
    case Kind::sign:
        if (text_.substr(token.begin, 3) == u"://") {
            urlPasswordAt(token.begin);
        }
        pairAt(token.begin);
        break;
    case Kind::blank:
        if (index > 0 && tokens_.tokens()[index - 1].kind == Kind::word) {
            spacedAt(tokens_.tokens()[index - 1], token);
        }
        break;
    case Kind::word:
        wordAt(token);
        break;
    case Kind::other:
        if (text_[token.begin] == u'<') {
            elementAt(token.begin);
        }
        break;
    case Kind::quote:
        break;
    }
}

void SecretScan::lineBegins(std::size_t at) {
    lineBrackets_.clear();
    areaEnd_ = slashedAreaEnd(at);
    credentialLineAt(at);
}

// What the text before this one left open: the rest of a private key's block, of an object, of a
// YAML block, and a value or a made run on this text's first line.
void SecretScan::carried(Open& open) {
    if (open.privateKey) {
        const auto mark = PublishedSecrets::privateKeyEnd(text_, 0);
        const std::size_t body = mark ? mark->location : text_.size();
        add({0, body}, {0, body});
        inPrivateKey_ = !mark;
    }
    if (open.object) {
        carriedObject(*open.object);
    }
    if (open.block) {
        carriedBlock(*open.block);
    }
    if (open.value) {
        const std::size_t first = afterSpace(0);
        if (first == text_.size()) {
            endsWithKey_ = open.value;
        } else if (const auto value = firstLineValue(first)) {
            take(Key{{first, 0}, first, open.value->meaning, open.value->name}, *value);
        }
    }
    if (open.joined) {
        carriedCopula(*open.joined);
    }
}

// The rest of an object a key began before: up to the closer that pairs with its first bracket, its
// kind counted at its depth as the text's own brackets are.
void SecretScan::carriedObject(Open::Object object) {
    for (const std::size_t closer : tokens_.unpairedClosers()) {
        if (text_[closer] == object.closer && --object.depth == 0) {
            add({0, closer + 1}, {0, closer + 1});
            return;
        }
    }
    add({0, text_.size()}, {0, text_.size()});
    for (const std::size_t opener : tokens_.unclosedOpeners()) {
        object.depth += SecretForms::bracketCloser(text_[opener]) == object.closer ? 1 : 0;
    }
    openObject_ = object;
}

// The lines of a YAML block a key began before, until one is indented no deeper than the key.
void SecretScan::carriedBlock(const Open::Block& block) {
    const Key key{{0, 0}, 0, block.key.meaning, block.key.name};
    for (std::size_t start = 0;; start = tokens_.lineEnd(start) + 1) {
        if (!blockLine(start, block.indent, key, false)) {
            return;
        }
        if (tokens_.lineEnd(start) >= text_.size()) {
            openBlock_ = block;
            return;
        }
    }
}

// Every "=", ":", "=>" and ":=" after a secret's key, but the ":" a log line's area ends with.
void SecretScan::pairAt(std::size_t at) {
    if (at == areaEnd_) {
        return;
    }
    const auto sign = SecretForms::signAt(text_, at);
    if (!sign) {
        return;
    }
    if (const auto key = secretKeyBefore(at, SecretWords::After::sign)) {
        if (shellDefaultAt(*key, at)) {
            return;
        }
        const std::optional<char16_t> closer =
            lineBrackets_.empty() ? std::nullopt : SecretForms::bracketCloser(text_[lineBrackets_.back()]);
        valueAfter(*sign, at + sign->text.size(), *key, closer);
    }
}

// A shell's default for a variable the key names: "${PASSWORD:-hunter22}". The variable is the
// program's and stays; the default is a literal, which goes alone.
bool SecretScan::shellDefaultAt(const Key& key, std::size_t colon) {
    if (key.whole < 2 || text_.substr(key.whole - 2, 2) != u"${" || text_[colon] != u':' ||
        colon + 1 >= text_.size() ||
        std::u16string_view(u"-=?+").find(text_[colon + 1]) == std::u16string_view::npos) {
        return false;
    }
    // Its brace on the line, which a quoted word ("${PASSWORD:-}") pairs with none.
    const std::size_t close = text_.substr(0, tokens_.lineEnd(colon)).find(u'}', colon + 2);
    if (close != std::u16string_view::npos && close > colon + 2) {
        const Utf16Range value{colon + 2, close - colon - 2};
        const std::u16string_view text = slice(value);
        if (SecretReferences::isMeaningful(text) && !SecretReferences::isReference(text, key.name, false) &&
            SecretValues::holdsSecret(text, key.meaning.kind)) {
            add(value, value);
        }
    }
    return true;
}

// The value after a secret's key and its sign; one that is not on this line is on the next, a YAML
// block on the lines below. How far it reaches is the table's (SecretForms::reach).
void SecretScan::valueAfter(const SecretForms::Sign& sign, std::size_t at, const Key& key,
                            std::optional<char16_t> closer) {
    const std::size_t blanksEnd = afterBlanks(at);
    if (blanksEnd == text_.size() || SecretUnits::isLineBreak(text_[blanksEnd])) {
        valueOnNextLine(key, blanksEnd);
        return;
    }
    if (blanksEnd > at && SecretShapes::keyAndEquals(ahead(blanksEnd))) {
        return; // "token= password=…": the key before had no value
    }
    // A comment after the sign: the key is given no value ("secret = # disable PBM").
    if (blanksEnd > at && text_[blanksEnd] == u'#' &&
        (blanksEnd + 1 == text_.size() || SecretUnits::isSpace(text_[blanksEnd + 1]))) {
        return;
    }
    if (sign.kind == SecretForms::SignKind::colon &&
        SecretForms::isBlockIndicator(text_.substr(blanksEnd, tokens_.lineEnd(blanksEnd) - blanksEnd))) {
        blockAfter(key, tokens_.lineEnd(blanksEnd));
        return;
    }
    const Reach reach = SecretForms::reach(sign, blanksEnd > at, key.meaning.kind,
                                           [&] { return beginsLine(key.range.location); });
    if (const auto value = valueAt(blanksEnd, reach, closer, key.whole)) {
        take(key, *value);
    }
}

void SecretScan::valueOnNextLine(const Key& key, std::size_t lineEndAt) {
    const std::size_t next = afterSpace(lineEndAt);
    if (next == text_.size()) {
        endsWithKey_ = Open::Key{key.meaning, std::u16string(key.name)};
        return;
    }
    if (const auto value = firstLineValue(next)) {
        take(key, *value);
    }
}

void SecretScan::blockAfter(const Key& key, std::size_t lineEndAt) {
    const std::size_t keyLine = tokens_.lineStart(key.range.location);
    const std::size_t indent = afterBlanks(keyLine) - keyLine;
    bool first = true;
    for (std::size_t start = lineEndAt + 1; start < text_.size(); start = tokens_.lineEnd(start) + 1) {
        if (!blockLine(start, indent, key, first)) {
            return;
        }
        first = false;
    }
    openBlock_ = Open::Block{{key.meaning, std::u16string(key.name)}, indent};
}

// One line of a block: false once a line that is not blank is indented no deeper than its key. The
// first line goes with its key, each one after it alone.
bool SecretScan::blockLine(std::size_t lineStart, std::size_t indent, const Key& key, bool first) {
    const std::size_t end = tokens_.lineEnd(lineStart);
    const std::size_t content = afterBlanks(lineStart);
    if (content >= end) {
        return true;
    }
    if (content - lineStart <= indent) {
        return false;
    }
    const std::size_t valueEnd =
        content + SecretUnits::withoutTrailingBlanks(text_.substr(content, end - content));
    const Value value{{content, valueEnd - content}, valueEnd};
    take(first ? key : Key{key.range, content, key.meaning, key.name}, value);
    return true;
}

// A value after its key goes when it holds the secret the key names and no program's reference.
void SecretScan::take(const Key& key, const Value& value) {
    const std::u16string_view text = slice(value.range);
    if (!SecretReferences::isMeaningful(text) || (key.meaning.many && SecretValues::isCount(text)) ||
        isReference(value, key)) {
        return;
    }
    const bool secret = value.structure
                            ? structureHoldsSecret(value)
                            : value.credential || (SecretValues::holdsSecret(text, key.meaning.kind) &&
                                                   !isAddressCode(value.range, key.range.location));
    if (secret) {
        add({key.whole, value.end - key.whole}, value.range);
    }
}

bool SecretScan::isReference(const Value& value, const Key& key) const {
    const std::u16string_view text = slice(value.range);
    if (value.credential) {
        return SecretReferences::isTemplate(text); // "Bearer $TOKEN"
    }
    if (value.quoted || value.structure) {
        return SecretReferences::isTemplate(text) || (value.structure && SecretReferences::isMessage(text));
    }
    // A comment glued to the value is its line's: "$dir/private/cakey.pem# The private key".
    const std::size_t end = value.range.end();
    const bool comment =
        text.size() > 1 && text.back() == u'#' && (end == text_.size() || SecretUnits::isSpace(text_[end]));
    return SecretReferences::isReference(comment ? text.substr(0, text.size() - 1) : text, key.name,
                                         argumentsGoOn(end)) ||
           endsStatement(value);
}

// A bracket around one run or words is the value ("[x9(q)]", "(hunter two)"), the secret's whatever
// its words, as is one over lines, which a text read line by line cannot judge before its end. One on
// its line that holds items (a sign, a comma or a quote between them) is a literal of a program or a
// file, judged by what it holds: code, where a member path or a call stands in it, stays as written,
// and what in it is a secret goes by its own key or shape; data in quotes goes whole; bare words and
// numbers go whole when one of them looks made ("[success=1 default=ignore]" stays).
bool SecretScan::structureHoldsSecret(const Value& value) const {
    const std::u16string_view inside = text_.substr(value.range.location + 1, value.range.length - 2);
    constexpr std::u16string_view items = u"=:,;";
    if ((inside.find_first_of(items) == std::u16string_view::npos &&
         std::ranges::none_of(inside, SecretForms::isQuote)) ||
        std::ranges::any_of(inside, SecretUnits::isLineBreak)) {
        return true;
    }
    const auto apart = [&](char16_t unit) {
        return SecretUnits::isSpace(unit) || items.find(unit) != std::u16string_view::npos ||
               SecretForms::bracketCloser(unit) || SecretForms::isBracketCloser(unit);
    };
    bool goes = false;
    for (std::size_t at = 0; at < inside.size();) {
        const char16_t unit = inside[at];
        if (const auto closer = SecretForms::quoteCloser(unit)) {
            goes = true;
            at = std::min(inside.find(*closer, at + 1), inside.size()) + 1;
            continue;
        }
        if (apart(unit)) {
            ++at;
            continue;
        }
        std::size_t end = at;
        while (end < inside.size() && !apart(inside[end]) && !SecretForms::isQuote(inside[end])) {
            ++end;
        }
        const std::u16string_view piece = inside.substr(at, end - at);
        const bool called = end < inside.size() && inside[end] == u'(';
        const bool reference =
            SecretReferences::isReference(piece, u"", false) && !SecretReferences::saysNothing(piece);
        if (reference && (called || piece.find(u'.') != std::u16string_view::npos)) {
            return false;
        }
        goes = goes || (!reference && SecretValues::looksMade(piece));
        at = end;
    }
    return goes;
}

// A program's statement that assigns a name: "status_pass = pass;", a sign with blanks around it and
// the statement's end after the name closing the line.
bool SecretScan::endsStatement(const Value& value) const {
    const std::u16string_view text = slice(value.range);
    const std::size_t at = value.range.location;
    if (text.empty() || !std::ranges::all_of(text, [](char16_t unit) {
            return SecretUnits::isLetter(unit) || unit == u'_';
        })) {
        return false;
    }
    const std::size_t semicolon = value.range.end();
    return at >= 3 && SecretUnits::isBlank(text_[at - 1]) && SecretForms::isSignUnit(text_[at - 2]) &&
           SecretUnits::isBlank(text_[at - 3]) && semicolon < text_.size() && text_[semicolon] == u';' &&
           SecretUnits::withoutTrailingBlanks(
               text_.substr(semicolon + 1, tokens_.lineEnd(semicolon) - semicolon - 1)) == 0;
}

// Whether a call still open where a value ends at `at` goes on past its line: the line ends there, after
// a comma or the call's opener ("fs.readFileSync('foo',", "getpass(").
bool SecretScan::argumentsGoOn(std::size_t at) const {
    const std::size_t end = tokens_.lineEnd(at);
    std::size_t last = at;
    while (at < end && (SecretUnits::isBlank(text_[at]) ||
                        SecretForms::runEnds.find(text_[at]) != std::u16string_view::npos)) {
        last = SecretUnits::isBlank(text_[at]) ? last : at + 1;
        ++at;
    }
    return at >= end && last > 0 && (text_[last - 1] == u',' || SecretForms::bracketCloser(text_[last - 1]));
}

void SecretScan::add(Utf16Range whole, Utf16Range value) {
    if (value.length > 0) {
        found_.push_back({whole, value});
    }
}

// What follows `at` on its line, as far as a look ahead reaches.
std::u16string_view SecretScan::ahead(std::size_t at) const {
    const std::size_t end = tokens_.lineEnd(at);
    return text_.substr(at, std::min(end - std::min(at, end), SecretForms::lookAhead));
}

// The shapes a secret has without a key, each read over the text on its own, and each the whole of the
// run it stands in.
void SecretScan::fixedShapes() {
    std::vector<Utf16Range> shapes = OneTimeCodes::find(text_);
    std::ranges::copy(PublishedSecrets::find(text_), std::back_inserter(shapes));
    std::ranges::copy(SecretRuns::madeRuns(text_), std::back_inserter(shapes));
    std::ranges::sort(shapes, {}, &Utf16Range::location);
    std::size_t covered = 0;
    for (const Utf16Range& shape : shapes) {
        if (shape.location < covered) {
            covered = std::max(covered, shape.end());
            add(shape, shape);
            continue;
        }
        const Utf16Range whole = wholeRun(shape);
        covered = whole.end();
        add(whole, whole);
    }
}

// A shape found inside a run of other characters is the whole run: a bracket inside the run and what
// the run holds past it are a part of it ("(Tr0ub4dor&3)x9", "ab]x9k2m4p8q1w7"); a bracket that
// encloses the run and ends its token is the text's ("[Tr0ub4dor9Q1]"), as is a script written without
// spaces that the run touches.
platform::Utf16Range SecretScan::wholeRun(Utf16Range shape) const {
    const auto inWord = [&](char16_t unit) {
        return SecretUnits::isLetterOrDigit(unit) && !SecretUnits::isUnspaced(unit);
    };
    // A bracket inside the run touches the shape: an opener before it that the run goes on past, a
    // closer before it, or any bracket after it that the run goes on past.
    const auto insideRun = [&](std::size_t bracket) {
        if (SecretForms::bracketCloser(text_[bracket])) {
            const auto close = tokens_.closerOf(bracket);
            return bracket >= shape.end() || !close || !endsToken(*close + 1);
        }
        return SecretForms::isBracketCloser(text_[bracket]) &&
               (bracket < shape.location || !endsToken(bracket + 1));
    };
    const std::size_t lineStart = tokens_.lineStart(shape.location);
    if (!(shape.location > lineStart && insideRun(shape.location - 1)) &&
        !(shape.end() < text_.size() && insideRun(shape.end()))) {
        return shape;
    }
    std::size_t start = shape.location;
    while (start > lineStart) {
        const char16_t before = text_[start - 1];
        if (SecretForms::bracketCloser(before)) {
            if (const auto close = tokens_.closerOf(start - 1); close && endsToken(*close + 1)) {
                break;
            }
        } else if (!SecretForms::isBracketCloser(before)) {
            break;
        }
        --start;
        while (start > lineStart && inWord(text_[start - 1])) {
            --start;
        }
    }
    const std::size_t runEnd = std::max(shape.end(), valueEnd(start, Reach::run));
    const std::u16string_view past = text_.substr(shape.end(), runEnd - shape.end());
    const std::size_t end =
        shape.end() +
        static_cast<std::size_t>(
            std::ranges::find_if(past, [](char16_t unit) { return SecretUnits::isUnspaced(unit); }) -
            past.begin());
    return {start, end - start};
}

} // namespace marlet
