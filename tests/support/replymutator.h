#ifndef REPLYMUTATOR_H
#define REPLYMUTATOR_H

#include <QByteArray>
#include <QRandomGenerator>

// Garbles a reply text the ways a broken server, proxy or disk does: bytes
// inserted (any, syntax, NUL, odd UTF-8), dropped or flipped, escapes cut
// short or followed by bytes of no character, text cut off or spliced. The
// caller's generator has a fixed seed, so a failure comes back the same.
namespace ReplyMutator {

// Byte sequences that decode to something else than their length suggests.
inline const char *oddBytes(int i)
{
    static const char *const kOdd[] = {
        "\x80",             // a continuation byte alone
        "\xe4\xb8",         // a character cut short
        "\xc0\xaf",         // an overlong slash
        "\xed\xa0\x80",     // a surrogate
        "\xf5\x80\x80\x80", // past U+10FFFF
        "\xef\xbb\xbf",     // a byte-order mark
        "\xf0\x9f\x98\x80", // a character of two UTF-16 units
        "\xef\xbf\xbe",     // a non-character
        "\xcc\x9a",         // a combining mark
        "\xff",
    };
    return kOdd[i % int(sizeof(kOdd) / sizeof(*kOdd))];
}

inline QByteArray mutated(QByteArray text, QRandomGenerator &random)
{
    static const char kSyntax[] = "\"\\{}[],:u0-e.";
    const int edits = 1 + random.bounded(3);
    for (int e = 0; e < edits; ++e) {
        const int at = random.bounded(text.size() + 1);
        const char *odd = oddBytes(random.bounded(100));
        switch (random.bounded(10)) {
        case 0: // any byte
            text.insert(at, char(random.bounded(256)));
            break;
        case 1: // a byte of the syntax
            text.insert(at, kSyntax[random.bounded(int(sizeof(kSyntax)) - 1)]);
            break;
        case 2:
            text.insert(at, '\0');
            break;
        case 3:
            text.insert(at, odd);
            break;
        case 4: // bytes dropped
            text.remove(at, 1 + random.bounded(4));
            break;
        case 5: // a bit flipped
            if (at < text.size())
                text[at] = char(text.at(at) ^ (1 << random.bounded(8)));
            break;
        case 6: { // an escape cut short, or followed by other bytes
            const int slash = text.indexOf('\\', at);
            if (slash < 0)
                break;
            if (random.bounded(2))
                text.remove(slash + 2, random.bounded(5));
            else
                text.insert(slash + 2, odd);
            break;
        }
        case 7: { // a \u escape put before a quote or elsewhere
            const int quote = text.indexOf('"', at);
            const int where = quote < 0 || random.bounded(2) ? at : quote;
            text.insert(where, QByteArray("\\u").append(random.bounded(2) ? odd : "1"));
            break;
        }
        case 8: // cut off
            text.truncate(at);
            break;
        default: { // a piece copied elsewhere
            const int from = random.bounded(text.size() + 1);
            text.insert(at, text.mid(from, random.bounded(12)));
            break;
        }
        }
    }
    return text;
}

} // namespace ReplyMutator

#endif // REPLYMUTATOR_H
