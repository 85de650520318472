#include "accounting/templates/cc_ramos.h"

#include "platform/runtime/rt_error.h"

#include <algorithm>
#include <limits>
#include <optional>

namespace wd::accounting {

namespace cc_ramos_cpp {

constexpr long ChaveRepetida = 457;

bool ascii(QStringView texto)
{
    return std::all_of(texto.begin(), texto.end(), [](QChar c) { return c.unicode() < 0x80; });
}

char16_t minuscula(char16_t c) { return c >= u'A' && c <= u'Z' ? char16_t(c + (u'a' - u'A')) : c; }

// A path against a plain ASCII one without regard to case, as their lower
// cases compare; none when the path holds more than ASCII before it differs
// (its lower case may then be longer, or ASCII).
std::optional<bool> iguaisEmAscii(QStringView path, QStringView procurado)
{
    for (qsizetype i = 0; i < path.size(); ++i) {
        const char16_t c = path[i].unicode();
        if (c >= 0x80)
            return std::nullopt;
        if (i >= procurado.size() || minuscula(c) != minuscula(procurado[i].unicode()))
            return false;
    }
    return path.size() == procurado.size();
}

} // namespace cc_ramos_cpp

std::shared_ptr<CRamo> CCRamos::add(const QString &Path, Currency Valor, const QString &PathRelative,
                                    const QString &Conta, Currency PercReflex, const QString &sKey)
{
    const QString k = chave(sKey);
    if (!sKey.isEmpty() && m_porChave.contains(k))
        throw RtError(cc_ramos_cpp::ChaveRepetida,
                      QStringLiteral("Esta chave já está associada a um elemento desta colecção"));
    auto ramo = std::make_shared<CRamo>();
    ramo->setPath(Path);
    ramo->setValor(Valor);
    ramo->setPathRelative(PathRelative);
    ramo->setConta(Conta);
    ramo->setPercReflex(PercReflex);
    m_ramos.push_back(ramo);
    m_chaves.push_back(sKey.isEmpty() ? QString() : k);
    if (!sKey.isEmpty())
        m_porChave.insert(k, ramo);
    return ramo;
}

std::shared_ptr<CRamo> CCRamos::itemPartilhado(long index) const
{
    if (index < 1 || index > Count())
        throw RtError::standard(rterr::SubscriptOutOfRange);
    return m_ramos[size_t(index - 1)];
}

CRamo &CCRamos::Item(long index) const { return *itemPartilhado(index); }

CRamo &CCRamos::Item(const QString &key) const
{
    const auto it = m_porChave.constFind(chave(key));
    if (key.isEmpty() || it == m_porChave.constEnd())
        throw RtError::standard(rterr::InvalidProcedureCall);
    return **it;
}

long CCRamos::posicao(const QString &key) const
{
    const QString k = chave(key);
    for (size_t i = 0; i < m_chaves.size(); ++i)
        if (!key.isEmpty() && m_chaves[i] == k)
            return long(i) + 1;
    throw RtError::standard(rterr::InvalidProcedureCall);
}

void CCRamos::Remove(long index)
{
    itemPartilhado(index); // raises for a position that is not there
    const size_t i = size_t(index - 1);
    if (!m_chaves[i].isEmpty())
        m_porChave.remove(m_chaves[i]);
    m_ramos.erase(m_ramos.begin() + qsizetype(i));
    m_chaves.erase(m_chaves.begin() + qsizetype(i));
}

void CCRamos::Remove(const QString &key) { Remove(posicao(key)); }

qint16 CCRamos::Find(const QString &Path) const
{
    const QStringView procurado = QStringView(Path).trimmed();
    const bool procuradoAscii = cc_ramos_cpp::ascii(procurado);
    QString procuradoMinusculo; // made at the first path that is not plain ASCII
    const auto minusculo = [&]() -> const QString & {
        if (procuradoMinusculo.isNull())
            procuradoMinusculo = procurado.toString().toLower();
        return procuradoMinusculo;
    };
    for (size_t i = 0; i < m_ramos.size(); ++i) {
        const QString path = m_ramos[i]->Path();
        const QStringView aparado = QStringView(path).trimmed();
        // Paths of one template differ at their end: two of one length whose
        // last ASCII letters differ in lower case cannot be the same (a
        // character's lower case is as long as it unless it is not ASCII).
        if (procuradoAscii && aparado.size() == procurado.size() && !aparado.isEmpty()
            && aparado.back().unicode() < 0x80
            && cc_ramos_cpp::minuscula(aparado.back().unicode()) != cc_ramos_cpp::minuscula(procurado.back().unicode()))
            continue;
        // Plain ASCII paths (every template's) compare in place as their
        // lower cases would; the others by their lower cases.
        const std::optional<bool> emAscii =
            procuradoAscii ? cc_ramos_cpp::iguaisEmAscii(aparado, procurado) : std::nullopt;
        const bool igual = emAscii ? *emAscii : aparado.toString().toLower() == minusculo();
        if (!igual)
            continue;
        if (i + 1 > size_t(std::numeric_limits<qint16>::max()))
            throw RtError::standard(rterr::Overflow);
        return qint16(i + 1);
    }
    return -1;
}

} // namespace wd::accounting
