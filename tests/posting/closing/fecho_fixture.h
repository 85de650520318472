#pragma once

// A company with what the closing's writers read: the general parameters,
// the user's action log, VAT codes (one of them with VAT on costs, one
// intra-community, one exempt), a supplier type, a supplier with its rounding
// settings, payment forms and currencies; a fixed signer in place of the
// signing; and a write connection with its transaction open.

#include "posting/closing/assinatura_fecho.h"

#include "core/logs/log_geral.h"
#include "core/parameters/parametros_gerais.h"
#include "core/session/session_state.h"
#include "platform/db/ado/recordset.h"
#include "support/company_session.h"

#include <gtest/gtest.h>

namespace wd::test {

class FechoTest : public CompanySessionTest {
protected:
    void SetUp() override
    {
        CompanySessionTest::SetUp();
        registerMeteNoLogGeral(engine());
        parametrosGerais().gCambioDefeito = QStringLiteral("EUR");
        parametrosGerais().gArmazem = QStringLiteral("001");
        exec(QStringLiteral("insert into ParamGeral (FormulaCalcCambioB, CaiDecIvaGeral, CaiArreIvaGeral) "
                            "values (1, 2, 1)"));
        exec(QStringLiteral("insert into UtilConfGeral (Utilizador, ActivaLogGeral) values ('01', 1)"));
        exec(QStringLiteral("insert into TabIva (Codigo, Taxa, TaxaCustos, TaxaInerente, MotivoIseIva) values "
                            "('N', 23, 0, 0, ''), ('C', 23, 50, 0, ''), ('T', 23, 0, 23, ''), "
                            "('I', 0, 0, 0, 'M07'), ('S', 0, 0, 0, '')"));
        exec(QStringLiteral("insert into TabTipoMov (Codigo, Descricao, TipoMovClassifica, AfectaFor, Modulo, "
                            "UltNumero, MotivoIseIVA, IvaCaixa) values "
                            "('VFA', 'Factura de fornecedor', 'FT', 'C+', 'FF', '00000007', 'M99', 0), "
                            "('VRC', 'Recibo de fornecedor', 'RC', 'D-', 'FF', '00000000', '', 0), "
                            "('VCX', 'Factura IVA de caixa', 'FT', 'C+', 'FF', '00000000', '', 1)"));
        exec(QStringLiteral(
            "insert into Fornece (Codigo, Descricao, Contribuinte, Morada, Local, CodPost, Deferencia, Pais, "
            "PagaComo, DescontoPP, SujeitoPassivo, FormulaIVA, FornecedorIRS, TaxaIRS_Integra, TipoRetencao, "
            "MotivoRetencao, decvalor, arrevalor, decdesc, arredesc, deciva, arreiva, decmergeral, arremergeral, "
            "decdescgeral, arredescgeral, decivageral, arreivageral, dectotalgeral, arretotalgeral) values "
            "('F1', 'Fornecedor Um', '500000001', 'Rua A', 'Braga', '4700-001', 'Exmos.', 'PT', 'NUM', 2, 1, 0, "
            "1, 25, 'IRS', 'R1', 2, 1, 2, 1, 2, 1, 2, 1, 2, 1, 2, 1, 2, 1)"));
        exec(QStringLiteral("insert into PagaComo (Codigo, Descricao, Reembolso) values ('NUM', 'Numerário', 0), "
                            "('CHQ', 'Cheque', 0), ('REE', 'Reembolso', 1)"));
        exec(QStringLiteral("insert into Cambios (Codigo, Descricao, Valor) values ('EUR', 'Euro', 1), "
                            "('USD', 'Dólar', 2)"));
        m_antes = std::exchange(posting::fecho::assinaturaFecho(), {});
        posting::fecho::assinaturaFecho().GerarAssinatura =
            [this](QString &hash, qint16 &controlo, QString &nota, ado::Connection &, const QString &tipo,
                   const QString &numero, const QString &data, const Date &, Currency total, const QString &cliFor,
                   bool sequencia, const QString &serie, const QString &numeroRec, Currency extra) {
                m_assinados << Assinado{tipo, numero, data, total, extra, cliFor, sequencia, serie + numeroRec};
                if (m_recusaAssinatura) {
                    nota = QStringLiteral("Existem movimentos com o Número ou Data Superior");
                    return false;
                }
                hash = QStringLiteral("HASH-") + tipo + numero;
                controlo = 1;
                nota = QStringLiteral("AbCd-Processado por Programa Certificado");
                return true;
            };
        posting::fecho::assinaturaFecho().GerarControloDocumento =
            [this](bool gravar, ado::Connection &conn, QString &tipo, QString &numero, const QString &ano, bool) {
                if (++m_controlos == m_falhaControlo) {
                    // As the signing fails: nothing stored, an empty value, the reason left.
                    gUltimaMensagemErro() = kMotivoControlo;
                    return QString();
                }
                if (gravar)
                    conn.Execute(QStringLiteral("update MovFornece set Hash_Quelt='CTRL%1' where Tipo='%2' and "
                                                "Numero='%3' and Ano='%4'")
                                     .arg(m_controlos)
                                     .arg(tipo, numero, ano),
                                 nullptr, ado::adExecuteNoRecords);
                return QStringLiteral("CTRL");
            };
        posting::fecho::assinaturaFecho().GerarRegistoDocumento =
            [](bool gravar, ado::Connection &conn, const QString &tipo, const QString &numero, const QString &ano,
               QString &) {
                if (gravar)
                    conn.Execute(QStringLiteral("update MovFornece set Registo='REG' where Tipo='%1' and "
                                                "Numero='%2' and Ano='%3'")
                                     .arg(tipo, numero, ano),
                                 nullptr, ado::adExecuteNoRecords);
                return QStringLiteral("REG");
            };
        m_conn.Open(connectionText());
        m_conn.BeginTrans();
    }
    void TearDown() override
    {
        posting::fecho::assinaturaFecho() = m_antes;
        if (m_conn.State() == ado::adStateOpen) {
            try {
                if (m_conn.inTransaction())
                    m_conn.RollbackTrans();
            } catch (const std::exception &) {
            }
            m_conn.Close();
        }
        CompanySessionTest::TearDown();
    }

    // A statement and the rows of a select inside the posting's transaction.
    void sql(const QString &texto) { m_conn.Execute(texto, nullptr, ado::adExecuteNoRecords); }
    QList<QStringList> linhas(const QString &select) { return rows(select, m_conn); }
    QString um(const QString &select)
    {
        const QList<QStringList> r = linhas(select);
        return r.isEmpty() || r.front().isEmpty() ? QStringLiteral("<sem linha>") : r.front().front();
    }
    // The first column of the first row, Null without a row.
    Variant valor(const QString &select)
    {
        ado::Recordset rs = m_conn.Execute(select);
        const Variant v = rs.Eof() ? Variant::null() : rs(0).Value();
        rs.Close();
        return v;
    }
    static Currency c(const char *t) { return *Currency::parse(QString::fromLatin1(t)); }

    struct Assinado {
        QString tipo, numero, data;
        Currency total, extra;
        QString cliFor;
        bool sequencia = false;
        QString recuperado;
    };
    QList<Assinado> m_assinados;
    bool m_recusaAssinatura = false;
    int m_controlos = 0;
    // The control value's call (1 on) that cannot be made; 0: none fails.
    int m_falhaControlo = 0;
    static inline const QString kMotivoControlo =
        QStringLiteral("Não foi possível gerar o valor de controlo do documento: falta a chave de cifra geral.");
    ado::Connection m_conn;

private:
    posting::fecho::AssinaturaFecho m_antes;
};

} // namespace wd::test
