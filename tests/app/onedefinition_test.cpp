// Two definitions of one name in the libraries of one program are not a link error: the linker
// keeps one inline destructor, one vtable, one template instance for both, and the other
// library runs code made for a type it does not have. This check reads the sources and fails
// on any namespace-scope type, or free function, that two files define under one name; and on a
// free function name that two libraries define with any parameters, where a call meant for one
// can take the other's (two text arguments in opposite orders compile either way).

#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMap>
#include <QRegularExpression>
#include <QSet>

#include <gtest/gtest.h>

namespace
{

struct Definition {
    QString name;  // qualified; a function's carries its parameter types
    QString where; // file:line
};

struct Token {
    QString text;
    int line;
};

bool isIdentifier(const QString &t)
{
    return !t.isEmpty() && (t[0].isLetter() || t[0] == QLatin1Char('_'));
}

// The tokens of a C++ source without comments, preprocessor lines and the contents of string
// and character literals (a literal becomes one token "\"").
QList<Token> tokenize(const QString &src)
{
    QList<Token> out;
    int line = 1;
    bool lineStart = true;
    const int n = int(src.size());
    for (int i = 0; i < n;) {
        const QChar c = src[i];
        if (c == QLatin1Char('\n')) {
            ++line;
            lineStart = true;
            ++i;
            continue;
        }
        if (c.isSpace()) {
            ++i;
            continue;
        }
        if (lineStart && c == QLatin1Char('#')) {
            while (i < n && src[i] != QLatin1Char('\n')) {
                if (src[i] == QLatin1Char('\\') && i + 1 < n && src[i + 1] == QLatin1Char('\n')) {
                    ++line;
                    ++i;
                }
                ++i;
            }
            continue;
        }
        lineStart = false;
        if (src.mid(i, 2) == QLatin1String("//")) {
            while (i < n && src[i] != QLatin1Char('\n'))
                ++i;
            continue;
        }
        if (src.mid(i, 2) == QLatin1String("/*")) {
            const int end = int(src.indexOf(QLatin1String("*/"), i + 2));
            const int stop = end < 0 ? n : end + 2;
            line += int(src.mid(i, stop - i).count(QLatin1Char('\n')));
            i = stop;
            continue;
        }
        if (c == QLatin1Char('R') && src.mid(i + 1, 1) == QLatin1String("\"")) {
            const int open = int(src.indexOf(QLatin1Char('('), i));
            const QString delim =
                QLatin1Char(')') + src.mid(i + 2, open - i - 2) + QLatin1Char('"');
            const int end = int(src.indexOf(delim, open));
            const int stop = end < 0 ? n : end + int(delim.size());
            line += int(src.mid(i, stop - i).count(QLatin1Char('\n')));
            out.append({QStringLiteral("\""), line});
            i = stop;
            continue;
        }
        if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            int j = i + 1;
            while (j < n && src[j] != c) {
                if (src[j] == QLatin1Char('\\'))
                    ++j;
                ++j;
            }
            out.append({QStringLiteral("\""), line});
            i = j + 1;
            continue;
        }
        if (c.isLetterOrNumber() || c == QLatin1Char('_')) {
            int j = i;
            while (j < n && (src[j].isLetterOrNumber() || src[j] == QLatin1Char('_')))
                ++j;
            out.append({src.mid(i, j - i), line});
            i = j;
            continue;
        }
        if (src.mid(i, 2) == QLatin1String("::")) {
            out.append({QStringLiteral("::"), line});
            i += 2;
            continue;
        }
        out.append({QString(c), line});
        ++i;
    }
    return out;
}

// The parameter types of a function's parameter tokens: names and default values dropped.
QString parameterTypes(const QList<Token> &params)
{
    static const QSet<QString> builtin{
        QStringLiteral("int"),      QStringLiteral("long"),   QStringLiteral("short"),
        QStringLiteral("char"),     QStringLiteral("double"), QStringLiteral("float"),
        QStringLiteral("bool"),     QStringLiteral("signed"), QStringLiteral("unsigned"),
        QStringLiteral("void"),     QStringLiteral("auto"),   QStringLiteral("const"),
        QStringLiteral("volatile"), QStringLiteral("qint64"), QStringLiteral("qreal")};
    QStringList types;
    QList<QString> current;
    int depth = 0;
    auto flush = [&] {
        const int eq = int(current.indexOf(QStringLiteral("=")));
        if (eq >= 0)
            current = current.mid(0, eq);
        if (current.size() > 1 && isIdentifier(current.last()) && !builtin.contains(current.last()))
            current.removeLast();
        if (!current.isEmpty())
            types.append(current.join(QLatin1Char(' ')));
        current.clear();
    };
    for (const Token &t : params) {
        if (t.text == QLatin1String("(") || t.text == QLatin1String("<") ||
            t.text == QLatin1String("["))
            ++depth;
        else if (t.text == QLatin1String(")") || t.text == QLatin1String(">") ||
                 t.text == QLatin1String("]"))
            --depth;
        if (depth == 0 && t.text == QLatin1String(",")) {
            flush();
            continue;
        }
        current.append(t.text);
    }
    flush();
    return types.join(QStringLiteral(", "));
}

// Drops `template <...>` heads and `[[...]]` attributes; tells whether a `template <>` (an
// explicit specialization, which belongs to its primary) was among them.
QList<Token> withoutTemplateHeads(const QList<Token> &head, bool *specialization)
{
    QList<Token> out;
    *specialization = false;
    for (int i = 0; i < head.size(); ++i) {
        if (head[i].text == QLatin1String("template") && i + 1 < head.size() &&
            head[i + 1].text == QLatin1String("<")) {
            int depth = 0;
            int j = i + 1;
            for (; j < head.size(); ++j) {
                if (head[j].text == QLatin1String("<"))
                    ++depth;
                else if (head[j].text == QLatin1String(">") && --depth == 0)
                    break;
            }
            if (j == i + 2)
                *specialization = true;
            i = j;
            continue;
        }
        if (head[i].text == QLatin1String("[") && i + 1 < head.size() &&
            head[i + 1].text == QLatin1String("[")) {
            while (i + 1 < head.size() &&
                   !(head[i].text == QLatin1String("]") && head[i + 1].text == QLatin1String("]")))
                ++i;
            ++i;
            continue;
        }
        out.append(head[i]);
    }
    return out;
}

enum class Scope { Namespace, Hidden, Other };

// The namespace-scope definitions of one source: types by qualified name, and free functions
// that are not members and have no internal linkage, by qualified name and parameter types.
QList<Definition> definitions(const QString &source, const QString &fileName)
{
    static const QSet<QString> typeKeys{QStringLiteral("class"), QStringLiteral("struct"),
                                        QStringLiteral("union"), QStringLiteral("enum")};
    const QList<Token> tokens = tokenize(source);
    QList<Definition> found;
    // The open braces; a namespace's carries its name.
    QList<std::pair<Scope, QString>> stack;
    QList<Token> head;
    auto atNamespaceScope = [&] {
        for (const auto &s : stack)
            if (s.first != Scope::Namespace)
                return false;
        return true;
    };
    auto qualified = [&](const QString &name) {
        QStringList parts;
        for (const auto &s : stack)
            if (!s.second.isEmpty())
                parts.append(s.second);
        parts.append(name);
        return parts.join(QStringLiteral("::"));
    };
    auto where = [&](int line) { return fileName + QLatin1Char(':') + QString::number(line); };

    // What the brace after `head` opens, and the definition it starts, if any.
    auto open = [&](const QList<Token> &rawHead) -> std::pair<Scope, QString> {
        if (!atNamespaceScope())
            return {Scope::Other, {}};
        bool specialization = false;
        const QList<Token> h = withoutTemplateHeads(rawHead, &specialization);
        // namespace [a::b] {   inline namespace x {   extern "C" {
        int ns = -1;
        for (int i = 0; i < h.size(); ++i)
            if (h[i].text == QLatin1String("namespace"))
                ns = i;
        if (ns >= 0) {
            QString name;
            for (int i = ns + 1; i < h.size(); ++i)
                name += h[i].text;
            if (name.isEmpty())
                return {Scope::Hidden, {}};
            return {Scope::Namespace, name};
        }
        if (h.size() == 2 && h[0].text == QLatin1String("extern"))
            return {Scope::Namespace, {}};
        // A type: the last class key, then its name, then nothing but `final` and bases.
        int key = -1;
        for (int i = 0; i < h.size(); ++i) {
            if (h[i].text == QLatin1String("(") || h[i].text == QLatin1String("="))
                break;
            if (typeKeys.contains(h[i].text))
                key = i;
        }
        if (key >= 0) {
            int i = key + 1;
            if (i < h.size() &&
                (h[i].text == QLatin1String("class") || h[i].text == QLatin1String("struct")))
                ++i;
            QString name;
            int nameLine = h[key].line;
            for (; i < h.size(); ++i) {
                const QString &t = h[i].text;
                if (t == QLatin1String(":") || t == QLatin1String("final"))
                    break;
                if (t == QLatin1String("<")) {
                    specialization = true;
                    break;
                }
                if (t == QLatin1String("::")) {
                    // A nested class defined outside its enclosing one belongs to that one.
                    return {Scope::Other, {}};
                }
                if (!isIdentifier(t))
                    return {Scope::Other, {}};
                name = t;
                nameLine = h[i].line;
            }
            if (name.isEmpty() || specialization)
                return {Scope::Other, {}};
            found.append({qualified(name), where(nameLine)});
            return {Scope::Other, {}};
        }
        // A free function: a name, a parameter list, then qualifiers up to the brace.
        int paren = -1;
        for (int i = 0; i < h.size(); ++i)
            if (h[i].text == QLatin1String("(")) {
                paren = i;
                break;
            }
        if (paren < 1 || specialization)
            return {Scope::Other, {}};
        for (const Token &t : h.mid(0, paren))
            if (t.text == QLatin1String("static") || t.text == QLatin1String("=") ||
                t.text == QLatin1String("\""))
                return {Scope::Other, {}};
        QString name = h[paren - 1].text;
        int start = paren - 1;
        if (paren >= 2 && h[paren - 2].text == QLatin1String("operator"))
            name = QStringLiteral("operator") + name, start = paren - 2;
        if (start >= 1 && h[start - 1].text == QLatin1String("::"))
            return {Scope::Other, {}}; // a member defined outside its class
        if (!isIdentifier(h[start].text))
            return {Scope::Other, {}};
        // Parameters up to the matching parenthesis.
        int depth = 0;
        int close = paren;
        for (; close < h.size(); ++close) {
            if (h[close].text == QLatin1String("("))
                ++depth;
            else if (h[close].text == QLatin1String(")") && --depth == 0)
                break;
        }
        const QString params = parameterTypes(h.mid(paren + 1, close - paren - 1));
        found.append(
            {qualified(name) + QLatin1Char('(') + params + QLatin1Char(')'), where(h[start].line)});
        return {Scope::Other, {}};
    };

    static const QRegularExpression macroName(QStringLiteral("^[A-Z][A-Z0-9_]+$"));
    int parens = 0; // open parentheses in the head: braces there are default values
    for (const Token &t : tokens) {
        const bool collecting = stack.isEmpty() || stack.last().first != Scope::Other;
        if (collecting && parens > 0) {
            if (t.text == QLatin1String("("))
                ++parens;
            else if (t.text == QLatin1String(")"))
                --parens;
            head.append(t);
        } else if (t.text == QLatin1String("{")) {
            stack.append(open(head));
            head.clear();
        } else if (t.text == QLatin1String("}")) {
            if (!stack.isEmpty())
                stack.removeLast();
            head.clear();
        } else if (t.text == QLatin1String(";")) {
            head.clear();
        } else if (collecting) {
            // A macro such as Q_DECLARE_METATYPE(X) ends without a semicolon; the next
            // declaration starts after it.
            if (isIdentifier(t.text) && head.size() >= 2 &&
                head.last().text == QLatin1String(")") &&
                macroName.match(head.first().text).hasMatch())
                head.clear();
            if (t.text == QLatin1String("("))
                ++parens;
            head.append(t);
        }
    }
    return found;
}

// Where each name is defined, in the order first met. The program's entry point is one per
// program by nature.
struct Places {
    QStringList names;
    QHash<QString, QStringList> where;
    // Free functions by qualified name without parameters: the libraries (folders) that define
    // one, each with its first definition.
    QStringList functions;
    QHash<QString, QMap<QString, QString>> libraries;
};

// Operators are meant to be overloaded for each library's own types, found through them.
bool overloadedByDesign(const QString &function)
{
    return function.section(QStringLiteral("::"), -1).startsWith(QLatin1String("operator"));
}

void collect(Places &places, const QString &fileName, const QString &text)
{
    const QString library = QFileInfo(fileName).path();
    for (const Definition &d : definitions(text, fileName)) {
        if (d.name.startsWith(QLatin1String("main(")))
            continue;
        if (!places.where.contains(d.name))
            places.names.append(d.name);
        places.where[d.name].append(d.where);
        const qsizetype paren = d.name.indexOf(QLatin1Char('('));
        if (paren < 0 || overloadedByDesign(d.name.left(paren)))
            continue;
        const QString function = d.name.left(paren);
        if (!places.libraries.contains(function))
            places.functions.append(function);
        if (!places.libraries[function].contains(library))
            places.libraries[function].insert(library, d.where);
    }
}

// Every name that more than one file defines, and every function name that more than one
// library defines, with the files, one line each.
QStringList duplicates(const Places &places)
{
    QStringList out;
    for (const QString &name : places.names)
        if (places.where[name].size() > 1)
            out.append(name + QStringLiteral(" defined in ") +
                       places.where[name].join(QStringLiteral(" and ")));
    for (const QString &function : places.functions)
        if (places.libraries[function].size() > 1)
            out.append(function + QStringLiteral(" defined by two libraries, in ") +
                       places.libraries[function].values().join(QStringLiteral(" and ")));
    return out;
}

QStringList duplicates(const QList<std::pair<QString, QString>> &sources)
{
    Places places;
    for (const auto &[fileName, text] : sources)
        collect(places, fileName, text);
    return duplicates(places);
}

QList<std::pair<QString, QString>> readSources(const QString &folder)
{
    QList<std::pair<QString, QString>> sources;
    QDirIterator it(folder, {QStringLiteral("*.h"), QStringLiteral("*.cpp")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile file(it.next());
        if (!file.open(QIODevice::ReadOnly)) {
            ADD_FAILURE() << "cannot read " << file.fileName().toStdString();
            continue;
        }
        sources.append({QDir(QStringLiteral(ZEV_SOURCE_DIR)).relativeFilePath(file.fileName()),
                        QString::fromUtf8(file.readAll())});
    }
    return sources;
}

} // namespace

// The check itself must see a duplicate and must not take the legitimate forms for one.
TEST(OneDefinitionTest, TheCheckFindsTwoDefinitionsOfOneName)
{
    struct Case {
        const char *what;
        const char *first;
        const char *second;
        bool duplicate;
    };
    const Case cases[] = {
        {"two structs at global scope", "struct LocationEntry { QString a; };",
         "#include <x>\nstruct LocationEntry {\n int b;\n};", true},
        {"two classes in one namespace", "namespace Stock { class Row : public QObject { }; }",
         "namespace Stock {\nnamespace {\n}\nclass Row final { };\n}", true},
        {"a template class and a class", "template <typename T> class Cell { };", "class Cell { };",
         true},
        {"an enum and a struct", "enum class Mode : int { A };", "struct Mode { };", true},
        {"after a Qt macro", "Q_DECLARE_METATYPE(X)\nstruct Pair { };", "struct Pair { int a; };",
         true},
        {"two inline functions", "inline QString label(const QString &text, int n = 1) { }",
         "namespace {} inline QString label(const QString &caption, int) { return {}; }", true},
        {"two functions of one signature", "void fill(FlexGrid &g) {}",
         "void fill(FlexGrid &grid)\n{\n}", true},
        {"anonymous namespaces", "namespace { struct Row { }; }",
         "namespace { struct Row { int a; }; }", false},
        {"different namespaces", "namespace A { struct Row { }; }",
         "namespace B { struct Row { }; }", false},
        {"nested in classes", "class A { struct Row { }; };", "class B { struct Row { }; };",
         false},
        {"local to functions", "void f() { struct Row { }; }", "void g() { struct Row { }; }",
         false},
        {"a declaration and its definition", "struct Row; void f(int a);",
         "struct Row { }; void f(int b) { }", false},
        {"an explicit specialization", "template <> struct std::hash<Row> { };",
         "template <typename T> struct hash { };", false},
        {"overloads and members", "void f(int a) { } void A::g() { }",
         "void f(const QString &a) { } void B::g() { }", false},
        {"a default value in braces", "void f(QString a = {}, int n = 0);",
         "void f(QString b, int) { if (b.isEmpty()) { } }", false},
        {"definitions with defaults in braces", "void f(QString a = {}) { }", "void f(QString) { }",
         true},
        {"static functions", "static void f() { }", "static void f() { }", false},
        {"text in comments and strings", "// struct Row { };\nconst char *s = \"struct Row {\";",
         "/* struct Row { */ struct Other { };", false},
    };
    for (const Case &c : cases) {
        const QStringList found =
            duplicates({{QStringLiteral("a.h"), QString::fromUtf8(c.first)},
                        {QStringLiteral("b.h"), QString::fromUtf8(c.second)}});
        EXPECT_EQ(!found.isEmpty(), c.duplicate)
            << c.what << ": " << found.join('\n').toStdString();
    }
    // Each file in a library of its own.
    const Case acrossLibraries[] = {
        {"one name, its two texts in opposite orders",
         "bool itemAtLocation(Connection &conn, const QString &itemId, const QString &location, "
         "bool activeOnly) { }",
         "bool itemAtLocation(Connection &conn, const QString &locationId, const QString &itemId) "
         "{ }",
         true},
        {"one name, other parameters", "namespace Stock { void post(int n) { } }",
         "namespace Stock {\nvoid post(const QString &s)\n{\n}\n}", true},
        {"one name in two namespaces", "namespace Transfers { bool itemAt(int) { } }",
         "namespace ItemLocation { bool itemAt(QString) { } }", false},
        {"a declaration in one, the definition in the other", "void f(int a);", "void f(int) { }",
         false},
        {"file-local helpers", "namespace { QString s(const char *t) { } }",
         "static QString s(const char *text) { }", false},
        {"operators of each library's own types", "bool operator==(const A &, const A &) { }",
         "bool operator==(const B &, const B &) { }", false},
    };
    for (const Case &c : acrossLibraries) {
        const QStringList found = duplicates(
            {{QStringLiteral("src/transfers/a.cpp"), QString::fromUtf8(c.first)},
             {QStringLiteral("src/masterdata/itemlocation/b.cpp"), QString::fromUtf8(c.second)}});
        EXPECT_EQ(!found.isEmpty(), c.duplicate)
            << c.what << ": " << found.join('\n').toStdString();
    }
    // Overloads within one library are that library's to keep apart.
    EXPECT_EQ(
        duplicates({{QStringLiteral("src/transfers/a.cpp"), QStringLiteral("void f(int a) { }")},
                    {QStringLiteral("src/transfers/b.cpp"),
                     QStringLiteral("void f(const QString &a) { }")}}),
        QStringList());
}

TEST(OneDefinitionTest, NoNameIsDefinedTwiceInTheProgramsSources)
{
    QList<std::pair<QString, QString>> sources = readSources(QStringLiteral(ZEV_SOURCE_DIR "/src"));
    ASSERT_GT(sources.size(), 100);
    // Every test binary links the shared test support too.
    sources += readSources(QStringLiteral(ZEV_SOURCE_DIR "/tests/support"));
    const QStringList found = duplicates(sources);
    EXPECT_TRUE(found.isEmpty()) << "Put each subsystem's names in its own namespace (or an "
                                    "anonymous one when file-local):\n"
                                 << found.join(QLatin1Char('\n')).toStdString();
}

// A test binary links its own sources with the program's libraries and the test support: a
// test's helper type of such a type's name breaks that test binary alone. (Tests may repeat
// gtest's printers, which are the same everywhere.)
TEST(OneDefinitionTest, NoTestSourceRedefinesAProgramName)
{
    Places program;
    for (const QString &folder : {QStringLiteral("/src"), QStringLiteral("/tests/support")})
        for (const auto &[fileName, text] : readSources(QStringLiteral(ZEV_SOURCE_DIR) + folder))
            collect(program, fileName, text);
    QStringList found;
    for (const auto &[fileName, text] : readSources(QStringLiteral(ZEV_SOURCE_DIR "/tests"))) {
        if (fileName.startsWith(QLatin1String("tests/support/")))
            continue;
        Places own;
        collect(own, fileName, text);
        for (const QString &name : own.names)
            if (!name.contains(QLatin1Char('(')) && program.where.contains(name))
                found.append(name + QStringLiteral(" defined in ") + own.where[name].first() +
                             QStringLiteral(" and ") + program.where[name].first());
    }
    EXPECT_TRUE(found.isEmpty()) << found.join(QLatin1Char('\n')).toStdString();
}
