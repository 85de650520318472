#include "pricing/impostos.h"

#include "core/connections/connection_texts.h"
#include "core/session/session_state.h"
#include "core/text/vb_text.h"
#include "platform/db/ado/read_cache.h"
#include "pricing/impostos_detalhe.h"
#include "rules/ravo/ravo.h"

#include <QHash>
#include <QScopeGuard>

#include <optional>
#include <utility>

namespace wd::pricing {

namespace impostos_leituras {
using namespace impostos_detalhe;

constexpr int Escaloes = 4;

// The sum of a column over the rows a read returns; a Null amount fails.
Currency soma(const ado::Connection &conn, const QString &sql, const Valores &valores)
{
    Currency total;
    for (const Row &r : linhas(conn, sql, valores))
        total += dinheiro(r.at(0));
    return total;
}

// A read of line-tax rows of a document: the select, its conditions and values.
struct Leitura {
    QString sql;
    Valores valores;
    void condicao(const char *coluna, const QString &valor)
    {
        sql += QStringLiteral(" and ") + QLatin1String(coluna) + QStringLiteral("=?");
        valores << valor;
    }
};

Leitura doDocumento(const char *coluna, const QString &tabela, const QString &strCliFor, const QString &strTerceiro,
                    const QString &strTipo, const QString &strNumero, const QString &strAno)
{
    Leitura l;
    l.sql = QStringLiteral("Select ") + QLatin1String(coluna) + QStringLiteral(" from ") + tabela
            + QStringLiteral(" With (NoLock) where Tipo=?");
    l.valores << strTipo;
    l.condicao("Numero", strNumero);
    l.condicao("Ano", strAno);
    l.condicao("CliFor", strCliFor);
    l.condicao("Terceiro", strTerceiro);
    return l;
}

QString tabelaLinhas(bool blnDocAnulado)
{
    return blnDocAnulado ? QStringLiteral("LOG_ImpostosMovProduto") : QStringLiteral("ImpostosMovProduto");
}

// A document reader's connection: one of its own when the caller's is not
// open, closed and left empty when the read is done.
class LigacaoDocumento {
public:
    explicit LigacaoDocumento(ado::Connection &conn) : m_conn(conn)
    {
        if (m_conn.State() == ado::adStateOpen)
            return;
        m_propria = true;
        QString password = gPasswordSQL();
        QString autenticacao = gTipoAutenticacao();
        m_aberta = gRavo().Abre_Connexao(m_conn, gServidor(), companyDatabaseName(gCodigoEmpresa()), gLoginSQL(),
                                         password, QString(), autenticacao, 120, 60, false);
    }
    ~LigacaoDocumento()
    {
        if (m_propria)
            gRavo().Fecha_Conneccao(m_conn);
    }
    LigacaoDocumento(const LigacaoDocumento &) = delete;
    LigacaoDocumento &operator=(const LigacaoDocumento &) = delete;
    bool aberta() const { return m_aberta; }

private:
    ado::Connection &m_conn;
    bool m_propria = false;
    bool m_aberta = true;
};

// The document readers: the whole document's column, or the slot columns
// whose VAT code is strTabIva wherever the code sits.
Currency leDocumento(const char *colunaTotal, const char *colunaEscalao, const QString &strCliFor,
                     const QString &strTerceiro, const QString &strTipo, const QString &strNumero,
                     const QString &strAno, const QString &strTabIva, qint16 intColuna, const QString &strSQL_Extra,
                     ado::Connection &ConnImpostos)
{
    const LigacaoDocumento ligacao(ConnImpostos);
    if (!ligacao.aberta())
        return {};
    const bool semCodigo = strTabIva.trimmed().isEmpty();
    if (intColuna == 0 && semCodigo) {
        Leitura l = doDocumento(colunaTotal, QStringLiteral("ImpostosMovTerceiro"), strCliFor, strTerceiro, strTipo,
                                strNumero, strAno);
        return soma(ConnImpostos, l.sql + strSQL_Extra + QStringLiteral(" order by CodigoImposto"), l.valores);
    }
    // A header slot without a VAT code receives no taxes.
    if (intColuna <= Escaloes && semCodigo)
        return {};
    Currency total;
    for (int e = 1; e <= Escaloes; ++e) {
        const QByteArray coluna = QByteArray(colunaEscalao) + QByteArray::number(e);
        Leitura l = doDocumento(coluna.constData(), QStringLiteral("ImpostosMovTerceiro"), strCliFor, strTerceiro,
                                strTipo, strNumero, strAno);
        const QByteArray tabIva = "TabIVA" + QByteArray::number(e);
        l.condicao(tabIva.constData(), strTabIva);
        total += soma(ConnImpostos, l.sql + strSQL_Extra + QStringLiteral(" order by CodigoImposto"), l.valores);
    }
    return total;
}

// A document's line taxes, by line and kind, kept while the read cache's
// mark stays the same: the closing asks each open line's taxes in turn, with
// nothing written between them. Kept only for a line named by product and
// identifier exactly as a row spells them, and only while no two spellings
// of the document's rows are one line to the database (its comparison of
// texts may ignore case or trailing blanks): then the rows summed for a line
// are those its own read would match. Anything else reads the line itself.
// Read before a customer's lines are taxed, the sums are also brought up to
// date by each tax row this program writes, the one statement between two
// marks (other workstations' rows are then seen as after any other write).
class SomasDoDocumento {
public:
    // The line's sum of one kind (with VAT or without), if kept.
    std::optional<Currency> soma(const ado::Connection &conn, const QString &tabela, const QString &strCliFor,
                                 const QString &strTerceiro, const QString &strTipo, const QString &strNumero,
                                 const QString &strAno, bool blnComIVA, const QString &strProduto,
                                 const QString &strIdentifica)
    {
        const ado::ReadCacheMark marca = ado::readCacheMark(conn);
        if (!marca.valid())
            return std::nullopt;
        if (!(m_marca == marca) || !mesmo(m_documento, tabela, strCliFor, strTerceiro, strTipo, strNumero, strAno)) {
            // The first line under this mark reads itself: a document whose
            // lines are asked one at a time between writes reads no more.
            reinicia();
            m_marca = marca;
            m_documento = QStringList{tabela, strCliFor, strTerceiro, strTipo, strNumero, strAno};
            return std::nullopt;
        }
        if (!m_lido) {
            m_lido = true;
            le(conn);
        }
        if (!m_valido)
            return std::nullopt;
        const auto l = m_linhas.constFind({strProduto, strIdentifica});
        if (l == m_linhas.cend())
            return std::nullopt;
        const Tipo &t = blnComIVA ? l->comIva : l->semIva;
        // A Null amount fails the line's own read: it is read so.
        if (t.nulo)
            return std::nullopt;
        if (m_daEscrita)
            m_escritaUtil = true;
        return t.soma;
    }

    // Before a customer's line has its taxes written within a document: the
    // document's rows read now, and kept by the rows written next (see
    // lancada), unless they are kept already. Read at most once for a
    // document until those sums answer a line: a document whose lines are
    // written and asked between other writes reads no more.
    void antesDaLinha(const ado::Connection &conn, const QString &strCliFor, const QString &strTerceiro,
                      const QString &strTipo, const QString &strNumero, const QString &strAno)
    {
        if (strCliFor != QLatin1String("C"))
            return;
        const ado::ReadCacheMark marca = ado::readCacheMark(conn);
        if (!marca.valid())
            return;
        const QString tabela = tabelaLinhas(false);
        if (m_marca == marca && mesmo(m_documento, tabela, strCliFor, strTerceiro, strTipo, strNumero, strAno))
            return;
        if (!m_escritaUtil
            && mesmo(m_documentoEscrita, tabela, strCliFor, strTerceiro, strTipo, strNumero, strAno))
            return;
        reinicia();
        m_documento = QStringList{tabela, strCliFor, strTerceiro, strTipo, strNumero, strAno};
        m_documentoEscrita = m_documento;
        m_escritaUtil = false;
        m_marca = marca;
        m_lido = true;
        try {
            le(conn);
        } catch (const std::exception &) {
            // A line's own read reports it.
            m_valido = false;
        }
        if (!m_valido || !m_aParte.certo) {
            reinicia();
            return;
        }
        m_daEscrita = true;
    }

    // A row this program has just written, as one statement after `antes`:
    // added to the line's sum when the database certainly counts it there;
    // anything less leaves the sums behind, to be read again.
    void lancada(const ado::Connection &conn, const ado::ReadCacheMark &antes, const ImpostoLancado &l)
    {
        if (!m_daEscrita || !m_valido || !(m_marca == antes))
            return;
        const ado::ReadCacheMark depois = ado::readCacheMark(conn);
        if (!depois.oneStatementAfter(antes))
            return;
        const QStringList &d = m_documento;
        const auto exacto = [](const Variant &v, const QString &s) { return v.isText() && v.toString() == s; };
        if (l.cliFor != d.at(1) || !exacto(l.terceiro, d.at(2)) || !exacto(l.tipo, d.at(3))
            || !exacto(l.numero, d.at(4)) || !exacto(l.ano, d.at(5)))
            return;
        const std::pair<QString, QString> chave{texto(l.produto), texto(l.identifica)};
        m_aParte.junta(l.produto, l.identifica, chave);
        if (!m_aParte.certo)
            return;
        // The kind as the read tells it: a Null code is neither; trailing blanks are left to the database.
        Tipo *t = nullptr;
        if (!l.tabIva.isNull()) {
            if (!l.tabIva.isText())
                return;
            const QString tabIva = l.tabIva.toString();
            if (!tabIva.isEmpty() && tabIva.back().isSpace())
                return;
            Linha &linha = m_linhas[chave];
            t = tabIva.isEmpty() ? &linha.semIva : &linha.comIva;
        } else {
            m_linhas[chave];
        }
        if (t)
            t->soma += l.imposto;
        m_marca = depois;
    }

private:
    static bool mesmo(const QStringList &d, const QString &tabela, const QString &strCliFor,
                      const QString &strTerceiro, const QString &strTipo, const QString &strNumero,
                      const QString &strAno)
    {
        return d.size() == 6 && d.at(0) == tabela && d.at(1) == strCliFor && d.at(2) == strTerceiro
            && d.at(3) == strTipo && d.at(4) == strNumero && d.at(5) == strAno;
    }

    // The sums of another mark: nothing kept, but what the writes' reads learnt.
    void reinicia()
    {
        QStringList documentoEscrita = std::move(m_documentoEscrita);
        const bool util = m_escritaUtil;
        *this = {};
        m_documentoEscrita = std::move(documentoEscrita);
        m_escritaUtil = util;
    }

    struct Tipo {
        Currency soma;
        bool nulo = false;
    };
    struct Linha {
        Tipo comIva, semIva;
    };
    // The document's rows (the conditions of a line's read but the line's
    // own), with a null kind for a Null code, in the order a line's read sums them.
    Leitura doDocumento(const char *colunas) const
    {
        const QStringList &d = m_documento;
        Leitura l = impostos_leituras::doDocumento(colunas, d.at(0), d.at(1), d.at(2), d.at(3), d.at(4), d.at(5));
        if (d.at(1) == QLatin1String("F"))
            l.condicao("Processa", Sim);
        return l;
    }

    void le(const ado::Connection &conn)
    {
        const Leitura l =
            doDocumento("Produto,Identifica,Case When TabIVA<>'' Then 1 When TabIVA='' Then 0 End,Imposto");
        AParte aParte;
        for (const Row &r : linhas(conn, l.sql, l.valores)) {
            const std::pair<QString, QString> chave{texto(r.at(0)), texto(r.at(1))};
            Linha &linha = m_linhas[chave];
            aParte.junta(r.at(0), r.at(1), chave);
            if (r.at(2).isNull())
                continue;
            Tipo &t = inteiroOuZero(r.at(2)) == 1 ? linha.comIva : linha.semIva;
            if (r.at(3).isNull())
                t.nulo = true;
            else
                t.soma += dinheiro(r.at(3));
        }
        m_valido = aParte.certo || m_linhas.size() == linhasDoDocumento(conn);
        m_aParte = std::move(aParte);
    }

    // Whether the rows' spellings are lines apart for certain: no Null, and no
    // two spellings the database could take for one (see chaveSolta).
    struct AParte {
        bool certo = true;
        QHash<std::pair<QString, QString>, std::pair<QString, QString>> porSolta;
        // The texts last joined: a line's taxes come one after another, and
        // joining the same two texts again changes nothing.
        std::optional<std::pair<QString, QString>> ultima;
        void junta(const Variant &produto, const Variant &identifica, const std::pair<QString, QString> &chave)
        {
            if (!certo)
                return;
            const bool textos = produto.isText() && identifica.isText();
            if (textos && ultima == chave)
                return;
            const auto p = chaveSolta(produto, certo);
            const auto i = chaveSolta(identifica, certo);
            if (!p || !i) {
                certo = false;
                return;
            }
            const auto it = porSolta.constFind({*p, *i});
            if (it == porSolta.cend())
                porSolta.insert({*p, *i}, chave);
            else
                certo = *it == chave;
            if (certo && textos)
                ultima = chave;
        }
    };

    // The lines as the database tells them apart; -1 when it tells nothing.
    qsizetype linhasDoDocumento(const ado::Connection &conn) const
    {
        const Leitura g = doDocumento("Distinct Produto,Identifica");
        const auto contagem = linha(conn, QStringLiteral("Select Count(*) from (") + g.sql + QStringLiteral(") Linhas"),
                                    g.valores);
        return contagem ? inteiroOuZero(contagem->at(0)) : -1;
    }

    ado::ReadCacheMark m_marca;
    QStringList m_documento;
    bool m_lido = false, m_valido = false;
    QHash<std::pair<QString, QString>, Linha> m_linhas;
    AParte m_aParte;
    // Read before the writes and kept by them; the document last so read, and
    // whether those sums have answered a line since.
    bool m_daEscrita = false;
    QStringList m_documentoEscrita;
    bool m_escritaUtil = true;
};

SomasDoDocumento &somasDoDocumento()
{
    thread_local SomasDoDocumento somas;
    return somas;
}

} // namespace impostos_leituras

namespace impostos_detalhe {

void somasAntesDaLinha(const ado::Connection &conn, const QString &strCliFor, const QString &strTerceiro,
                       const QString &strTipo, const QString &strNumero, const QString &strAno)
{
    impostos_leituras::somasDoDocumento().antesDaLinha(conn, strCliFor, strTerceiro, strTipo, strNumero, strAno);
}

void somasComImposto(const ado::Connection &conn, const ado::ReadCacheMark &antes, const ImpostoLancado &l)
{
    impostos_leituras::somasDoDocumento().lancada(conn, antes, l);
}

} // namespace impostos_detalhe

Currency Impostos::Get_Imposto_ImpostosMovProduto(const QString &strProduto, const QString &strIdentifica,
                                                  const QString &strCliFor, const QString &strTerceiro,
                                                  const QString &strTipo, const QString &strNumero,
                                                  const QString &strAno, bool blnComIVA, const QString &strSQL_Extra,
                                                  ado::Connection &ConnLanc, bool blnDocAnulado)
{
    using namespace impostos_leituras;
    if (ConnLanc.State() != ado::adStateOpen)
        ConnLanc = gConnEmpresa();
    const QString tabela = tabelaLinhas(blnDocAnulado);
    if (strSQL_Extra.isEmpty() && !text::isBlank(strProduto) && !text::isBlank(strIdentifica)) {
        if (const auto soma = somasDoDocumento().soma(ConnLanc, tabela, strCliFor, strTerceiro, strTipo, strNumero,
                                                      strAno, blnComIVA, strProduto, strIdentifica))
            return *soma;
    }
    Leitura l = doDocumento("Imposto", tabela, strCliFor, strTerceiro, strTipo, strNumero, strAno);
    // One kind only: a Null code is neither.
    l.sql += blnComIVA ? QStringLiteral(" and TabIVA<>''") : QStringLiteral(" and TabIVA=''");
    if (strCliFor == QLatin1String("F"))
        l.condicao("Processa", Sim);
    if (!text::isBlank(strProduto))
        l.condicao("Produto", strProduto);
    if (!text::isBlank(strIdentifica))
        l.condicao("Identifica", strIdentifica);
    return soma(ConnLanc, l.sql + strSQL_Extra + QStringLiteral(" order by CodigoImposto"), l.valores);
}

Currency Impostos::Get_Imposto_ImpostosMovProduto(const QString &strProduto, const QString &strIdentifica,
                                                  const QString &strCliFor, const QString &strTerceiro,
                                                  const QString &strTipo, const QString &strNumero,
                                                  const QString &strAno, bool blnComIVA, const QString &strSQL_Extra)
{
    ado::Connection nenhuma;
    return Get_Imposto_ImpostosMovProduto(strProduto, strIdentifica, strCliFor, strTerceiro, strTipo, strNumero,
                                          strAno, blnComIVA, strSQL_Extra, nenhuma, false);
}

Currency Impostos::Get_Imposto_ImpostosMovProduto_Como_Despesa(const QString &strProduto,
                                                               const QString &strIdentifica,
                                                               const QString &strCliFor, const QString &strTerceiro,
                                                               const QString &strTipo, const QString &strNumero,
                                                               const QString &strAno)
{
    using namespace impostos_leituras;
    const ado::Connection &conn = gConnEmpresa();
    const auto tipo = linha(conn, QStringLiteral("Select AfectaSTK from TabTipoMov With (NoLock) where Codigo=?"),
                            {strTipo});
    const QString afecta = tipo ? texto(tipo->at(0)) : QString();
    // Only a supplier's stock entry counts its taxes as an expense.
    if (afecta != QLatin1String("E+") || strCliFor != QLatin1String("F"))
        return {};
    Leitura l = doDocumento("Imposto", QStringLiteral("ImpostosMovProduto"), strCliFor, strTerceiro, strTipo,
                            strNumero, strAno);
    l.condicao("Act_UPC", Sim);
    if (!text::isBlank(strProduto))
        l.condicao("Produto", strProduto);
    if (!text::isBlank(strIdentifica))
        l.condicao("Identifica", strIdentifica);
    return soma(conn, l.sql + QStringLiteral(" order by CodigoImposto"), l.valores);
}

Currency Impostos::Get_Imposto_ImpostosMovTerceiro(const QString &strCliFor, const QString &strTerceiro,
                                                   const QString &strTipo, const QString &strNumero,
                                                   const QString &strAno, const QString &strTabIva, qint16 intColuna,
                                                   const QString &strSQL_Extra, ado::Connection &ConnImpostos)
{
    using namespace impostos_leituras;
    return leDocumento("Imposto", "IncidIVA", strCliFor, strTerceiro, strTipo, strNumero, strAno, strTabIva,
                       intColuna, strSQL_Extra, ConnImpostos);
}

Currency Impostos::Get_Imposto_ImpostosMovTerceiro(const QString &strCliFor, const QString &strTerceiro,
                                                   const QString &strTipo, const QString &strNumero,
                                                   const QString &strAno, const QString &strTabIva, qint16 intColuna,
                                                   const QString &strSQL_Extra)
{
    ado::Connection nenhuma;
    return Get_Imposto_ImpostosMovTerceiro(strCliFor, strTerceiro, strTipo, strNumero, strAno, strTabIva, intColuna,
                                           strSQL_Extra, nenhuma);
}

Currency Impostos::Get_IVA_ImpostosMovProduto(const QString &strProduto, const QString &strIdentifica,
                                              const QString &strCliFor, const QString &strTerceiro,
                                              const QString &strTipo, const QString &strNumero, const QString &strAno,
                                              ado::Connection &ConnImpostos, bool blnDocAnulado)
{
    using namespace impostos_leituras;
    if (ConnImpostos.State() != ado::adStateOpen)
        ConnImpostos = gConnEmpresa();
    Leitura l =
        doDocumento("ValorIVA", tabelaLinhas(blnDocAnulado), strCliFor, strTerceiro, strTipo, strNumero, strAno);
    if (strCliFor == QLatin1String("F"))
        l.condicao("Processa", Sim);
    // Always one line: a blank product or line matches blank ones only.
    l.condicao("Produto", strProduto);
    l.condicao("Identifica", strIdentifica);
    return soma(ConnImpostos, l.sql + QStringLiteral(" order by CodigoImposto"), l.valores);
}

Currency Impostos::Get_IVA_ImpostosMovProduto(const QString &strProduto, const QString &strIdentifica,
                                              const QString &strCliFor, const QString &strTerceiro,
                                              const QString &strTipo, const QString &strNumero, const QString &strAno)
{
    ado::Connection nenhuma;
    return Get_IVA_ImpostosMovProduto(strProduto, strIdentifica, strCliFor, strTerceiro, strTipo, strNumero, strAno,
                                      nenhuma, false);
}

Currency Impostos::Get_IVA_ImpostosMovTerceiro(const QString &strCliFor, const QString &strTerceiro,
                                               const QString &strTipo, const QString &strNumero,
                                               const QString &strAno, const QString &strTabIva, qint16 intColuna,
                                               ado::Connection &ConnImpostos)
{
    using namespace impostos_leituras;
    return leDocumento("ValorIVA", "ValIVA", strCliFor, strTerceiro, strTipo, strNumero, strAno, strTabIva,
                       intColuna, QString(), ConnImpostos);
}

Currency Impostos::Get_IVA_ImpostosMovTerceiro(const QString &strCliFor, const QString &strTerceiro,
                                               const QString &strTipo, const QString &strNumero,
                                               const QString &strAno, const QString &strTabIva, qint16 intColuna)
{
    ado::Connection nenhuma;
    return Get_IVA_ImpostosMovTerceiro(strCliFor, strTerceiro, strTipo, strNumero, strAno, strTabIva, intColuna,
                                       nenhuma);
}

void Impostos::Delete_Produto_ImpostosMovProduto(ado::Connection &conn, qint32 lngNumRegisto_MovProduto)
{
    using namespace impostos_leituras;
    const auto l = linha(conn,
                         QStringLiteral("Select Codigo,CliFor,Terceiro,Identifica,Tipo,Numero,Ano from MovProduto "
                                        "With (NoLock) where NumRegisto=?"),
                         {Variant(lngNumRegisto_MovProduto)});
    if (!l)
        return;
    // A Null in the line counts as an empty text.
    Valores valores;
    for (const Variant &v : *l)
        valores << texto(v);
    executa(conn,
            QStringLiteral("Delete from ImpostosMovProduto where Produto=? and CliFor=? and Terceiro=? "
                           "and Identifica=? and Tipo=? and Numero=? and Ano=?"),
            valores);
}

void Impostos::Delete_Produto_ImpostosMovTerceiro(const QString &strCliFor, const QString &strTerceiro,
                                                  const QString &strTipo, const QString &strNumero,
                                                  const QString &strAno)
{
    using namespace impostos_leituras;
    executa(gConnEmpresa(),
            QStringLiteral("Delete from ImpostosMovTerceiro where CliFor=? and Terceiro=? and Tipo=? and Numero=? "
                           "and Ano=?"),
            {strCliFor, strTerceiro, strTipo, strNumero, strAno});
}

} // namespace wd::pricing
