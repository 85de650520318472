#pragma once

// A company on the embedded server with its accounting database beside it
// ("Contab0001", the reflection's tables), the journal procedure, a fixed
// workstation clock, and the template of account 62.1.1 of three levels with
// a VAT branch, a level-balancing row and a refused row.

#include "accounting/form/frm_tab_template_reflexao_processa.h"
#include "accounting/journal/integracao_na_contabilidade.h"
#include "accounting/journal/relogio_reflexao.h"
#include "accounting/reflexao_fixture.h"
#include "platform/forms/form_registry.h"
#include "support/company_session.h"

#include <QCoreApplication>

namespace wd::test {

class ReflexaoEmpresaTest : public CompanySessionTest {
protected:
    void SetUp() override
    {
        CompanySessionTest::SetUp();
        criaBaseReflexao(engine(), serverName(), QStringLiteral("Contab0001"));
        contab.conn.Open(connectionText(QStringLiteral("Contab0001")));
        parametrosReflexao();
        accounting::registerInsertMovDiario(engine());
        m_relogio = accounting::defineRelogioReflexao([] { return agora(); });
    }
    void TearDown() override
    {
        forms::FormRegistry::instance().clear();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        accounting::defineRelogioReflexao(m_relogio);
        contab.conn.Close();
        CompanySessionTest::TearDown();
    }

    // The workstation's clock of the tests.
    static QDateTime agora() { return QDateTime(QDate(2024, 3, 6), QTime(10, 20, 30)); }
    static inline const QString kDescricao =
        QStringLiteral("Fornecimento de serviços de manutenção preventiva, Março"); // 55 characters

    static RamoTemplate ramo(const char *path, const char *conta, const char *perc, const char *afecta,
                             int acerto1 = 0)
    {
        RamoTemplate t;
        t.path = QString::fromLatin1(path);
        t.pathRelative = QStringLiteral("\\6211");
        t.conta = QString::fromLatin1(conta);
        t.perc = QString::fromLatin1(perc);
        t.afecta = QString::fromLatin1(afecta);
        t.acerto1 = acerto1;
        t.descricao = QStringLiteral("Ramo ") + t.conta;
        t.descritivoPrincipal = 1;
        return t;
    }

    // Entry 123.00 on the debit of 62.1.1. Rows, in order: 22.1.1 C 123.00
    // (recapitulation, the account's tax number); 62.1.1.1 D 100.00 and its
    // VAT row 24.3.2.1 D 23.00; the analytic 9.1.1, 9.1.2, 9.1.3 D 20.50,
    // 20.50, 81.99 and the green 9.9 C 122.99 that settles them; the budget
    // 01.1 D 123.00 and the magenta 02.1 C 123.00; 21.9 D 12.30, red and
    // unticked (a recapitulation without a tax number).
    void modeloTresNiveis() const
    {
        contab.contaComContribuinte(QStringLiteral("2211"), QStringLiteral("501964843"));
        contab.codigoIva(QStringLiteral("N23"), QStringLiteral("T23"), "23", 1);
        RamoTemplate credito = ramo("\\6211\\1", "22.1.1", "100", "I");
        credito.sinalRecap = 1;
        contab.ramo(credito);
        RamoTemplate iva = ramo("\\6211\\2", "62.1.1.1", "100", "O");
        iva.codiva = QStringLiteral("N23");
        iva.contaiva = QStringLiteral("24.3.2.1");
        contab.ramo(iva);
        contab.ramo(ramo("\\6211\\3", "9.1.1", "16.67", "O"));
        contab.ramo(ramo("\\6211\\4", "9.1.2", "16.67", "O"));
        contab.ramo(ramo("\\6211\\5", "9.1.3", "66.66", "O"));
        contab.ramo(ramo("\\6211\\6", "9.9", "100", "I", 2));
        contab.ramo(ramo("\\6211\\7", "01.1", "100", "O"));
        contab.ramo(ramo("\\6211\\8", "02.1", "100", "I", 3));
        RamoTemplate recusado = ramo("\\6211\\9", "21.9", "10", "O");
        recusado.sinalRecap = 1;
        contab.ramo(recusado);
    }

    accounting::frmTabTemplateReflexaoProcessa &formulario()
    {
        return forms::global<accounting::frmTabTemplateReflexaoProcessa>();
    }
    // ShowIns of the entry on the accounting connection.
    void mostra(accounting::frmTabTemplateReflexaoProcessa &f, bool quiet, const char *valor = "123",
                const QString &conta = QStringLiteral("62.1.1"), const QString &descricao = kDescricao)
    {
        f.ShowIns(contab.conn, conta, QStringLiteral("D"), dinheiro(valor), QStringLiteral("2024-03-05"),
                  QStringLiteral("00001"), descricao, QStringLiteral("FT 2024/7"), quiet, qint16(1),
                  QStringLiteral("Observação do documento"), QString(), QStringLiteral("FTC"),
                  QStringLiteral("2024-03-04"));
    }

    // The journal's rows, in order, as texts of the columns asked.
    static QList<QStringList> diario(const QString &colunas)
    {
        return rows(QStringLiteral("select ") + colunas + QStringLiteral(" from MovDiario order by NumRegisto"));
    }
    static int contagem(const char *tabela)
    {
        return rows(QStringLiteral("select count(*) from ") + QString::fromLatin1(tabela)).front().front().toInt();
    }

    BaseReflexao contab;

private:
    accounting::RelogioReflexao m_relogio;
};

} // namespace wd::test
