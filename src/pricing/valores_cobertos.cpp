#include "pricing/valores_cobertos.h"

#include "core/session/session_state.h"
#include "rules/ravo/ravo_pricing_reads.h"

namespace wd::pricing {

namespace {

thread_local ValoresCobertosDaLista *g_aberta = nullptr;

// Made in one room: a key is made for every listed document, twice.
QString chaveDe(const QString &tipo, const QString &numero, const QString &ano)
{
    QString chave;
    chave.reserve(tipo.size() + numero.size() + ano.size() + 2);
    chave.append(tipo).append(QChar(0x1f)).append(numero).append(QChar(0x1f)).append(ano);
    return chave;
}

// The three sums Calcula_Valor_Pendente_Recibo makes, each matched to the
// listed document as its own statement matches it; their "?"s come first.
const QString kSomas = QStringLiteral(
    "Select d.Tipo,d.Numero,d.Ano,"
    "(Select Sum(Valor+IsNull(DescontoPP,0)+IsNull(ValorIRS_Integra,0)) from LinRec With (NoLock) "
    "where tipo=d.Tipo and num=d.Numero and ano=d.Ano and terceiro=? and clifor=? and processado=?),"
    "(Select Sum(AValor) from Atribui With (NoLock) where tipo0=d.Tipo and num0=d.Numero and ano0=d.Ano "
    "and clifor=? and terceiro=?),"
    "(Select Sum(AValor) from Atribui With (NoLock) where tipo1=d.Tipo and num1=d.Numero and ano1=d.Ano "
    "and clifor=? and terceiro=?) "
    "from (");

Currency somaOuZero(const Variant &v)
{
    return v.isNull() || v.isEmpty() ? Currency() : v.toCurrency();
}

} // namespace

ValoresCobertosDaLista::ValoresCobertosDaLista(const QString &documentos, const QStringList &chaves,
                                               const QString &strCliFor, const QString &strTerceiro)
    : m_documentos(documentos), m_chaves(chaves), m_cliFor(strCliFor), m_terceiro(strTerceiro),
      m_anterior(g_aberta)
{
    g_aberta = this;
}

ValoresCobertosDaLista::~ValoresCobertosDaLista()
{
    g_aberta = m_anterior;
}

ValoresCobertosDaLista *ValoresCobertosDaLista::aberta()
{
    return g_aberta;
}

void ValoresCobertosDaLista::le()
{
    m_lida = true;
    QStringList chaves{m_terceiro, m_cliFor, QStringLiteral("N"), m_cliFor, m_terceiro, m_cliFor, m_terceiro};
    chaves += m_chaves;
    try {
        ravo_pricing::paraCadaLinha(gConnEmpresa(), kSomas + m_documentos + QStringLiteral(") d"), chaves,
                                    [&](const ravo_pricing::Row &r) {
                                        // A Null key matches nothing here but its text may match rows.
                                        if (r[0].isNull() || r[1].isNull() || r[2].isNull())
                                            return;
                                        m_cobertos.insert(chaveDe(ravo_pricing::texto(r[0]), ravo_pricing::texto(r[1]),
                                                                  ravo_pricing::texto(r[2])),
                                                          somaOuZero(r[3]) + somaOuZero(r[4]) + somaOuZero(r[5]));
                                    });
        m_valida = true;
    } catch (const std::exception &) {
        // Each document's own statements then say what fails.
        m_cobertos.clear();
    }
}

std::optional<Currency> ValoresCobertosDaLista::coberto(const QString &strTipo, const QString &strNumero,
                                                        const QString &strAno, const QString &strCliFor,
                                                        const QString &strTerceiro)
{
    if (strCliFor != m_cliFor || strTerceiro != m_terceiro)
        return std::nullopt;
    if (!m_lida)
        le();
    if (!m_valida)
        return std::nullopt;
    const auto found = m_cobertos.constFind(chaveDe(strTipo, strNumero, strAno));
    if (found == m_cobertos.constEnd())
        return std::nullopt;
    return *found;
}

} // namespace wd::pricing
