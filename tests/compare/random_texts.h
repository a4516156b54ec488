#pragma once

#include <QString>
#include <vector>

namespace kestrum {

// Count texts of prefix followed by up to five characters drawn from alphabet, the same for
// the same seed: names of every kind of character for checking orders against the collator.
inline std::vector<QString> RandomTexts(const QString &prefix, const QString &alphabet, unsigned seed, int count)
{
    std::vector<QString> texts;
    const auto next = [&seed] {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 16) & 0x7FFF;
    };
    for (int i = 0; i < count; ++i) {
        QString text = prefix;
        const int length = int(next() % 6);
        for (int c = 0; c < length; ++c)
            text += alphabet[qsizetype(next() % unsigned(alphabet.size()))];
        texts.push_back(text);
    }
    return texts;
}

} // namespace kestrum
