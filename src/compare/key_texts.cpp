#include "compare/key_texts.h"

#include "model/model_text.h"

#include <QtGlobal>
#include <string_view>

namespace kestrum {
namespace {

template <class Units>
int compareUnits(const Units &a, const Units &b)
{
    const int order = a.compare(b);
    return order < 0 ? -1 : (order > 0 ? 1 : 0);
}

} // namespace

void TKeyTexts::Reserve(size_t count, size_t characters)
{
    m_ends.reserve(count);
    if (m_isWide)
        m_wide.reserve(characters);
    else
        m_narrow.reserve(characters);
}

void TKeyTexts::Add(QStringView text)
{
    if (!m_isWide && !FitsLatin1(text))
        Widen();
    if (m_isWide) {
        m_wide.append(text.utf16(), size_t(text.size()));
        m_ends.push_back(uint32_t(m_wide.size()));
    } else {
        for (QChar c : text)
            m_narrow.push_back(char(c.unicode()));
        m_ends.push_back(uint32_t(m_narrow.size()));
    }
}

void TKeyTexts::Widen()
{
    if (m_isWide)
        return;
    m_wide.reserve(m_narrow.capacity());
    for (char c : m_narrow)
        m_wide.push_back(char16_t(static_cast<unsigned char>(c)));
    std::string().swap(m_narrow);
    m_isWide = true;
}

int TKeyTexts::Compare(const TKeyTexts &a, size_t i, const TKeyTexts &b, size_t j)
{
    Q_ASSERT(a.m_isWide == b.m_isWide);
    if (a.m_isWide) {
        const QStringView x = a.WideAt(i);
        const QStringView y = b.WideAt(j);
        return compareUnits(std::u16string_view(x.utf16(), size_t(x.size())),
                            std::u16string_view(y.utf16(), size_t(y.size())));
    }
    const QLatin1StringView x = a.Latin1At(i);
    const QLatin1StringView y = b.Latin1At(j);
    // The characters' codes in order, as for wide texts: the byte comparison is unsigned.
    return compareUnits(std::string_view(x.data(), size_t(x.size())), std::string_view(y.data(), size_t(y.size())));
}

} // namespace kestrum
