/*
 * Prepares the state in which a point-of-sale window test runs, and gives the tests short helpers
 * to write and read rows. SetUp adds parameters, a frozen date and base records to the company
 * session; the helpers then write documents, sale-to-return links and options that refer to those
 * records, so they belong after it. TearDown resets the process-wide settings, which would
 * otherwise reach the next test.
 */
#pragma once

// A company for the point-of-sale windows: customers C1 and C2, the cash
// sale type VDI ("S+"), a type NAV without effect on the account ("NA"),
// an invoice FAC ("D+"), the return DVD and the tills 01 and 02; amounts
// with two decimals, a fixed day (10-03-2024), the action log through the
// engine's procedure.

#include "core/logs/log_geral.h"
#include "core/parameters/parametros_gerais.h"
#include "core/session/session_state.h"
#include "loyalty/ficheiro_empresa.h"
#include "loyalty/janela_pessoa.h"
#include "platform/forms/form_registry.h"
#include "platform/forms/mouse_pointer.h"
#include "platform/forms/run_time.h"
#include "support/company_session.h"
#include "support/screenshot.h"
#include "ui/controls/control_clock.h"
#include "ui/dialogs/msg_informa.h"

#include <QCoreApplication>

namespace wd::test {

// Decodes UTF-8, so accented letters in a literal survive; read as Latin-1, the two bytes of "ç"
// would become two characters.
inline QString txt(const char *texto) { return QString::fromUtf8(texto); }

class PosTest : public CompanySessionTest {
protected:
    void SetUp() override
    {
        CompanySessionTest::SetUp();
        // The connection is closed while the log procedure is registered on the engine, and opened
        // again before the tables are filled.
        gConnEmpresa().Close();
        installInformationBox();
        registerMeteNoLogGeral(engine());
        gConnEmpresa().Open(connectionText());
        ParametrosGerais &pg = parametrosGerais();
        pg.gCasasDecimais = 2;
        pg.gArmazem = QStringLiteral("001");
        pg.gCaixa = QStringLiteral("01");
        pg.gAnoCalculo = QStringLiteral("2024");
        ui::setControlsToday([] { return QDate(2024, 3, 10); });
        exec(QStringLiteral("insert into Clientes (Codigo,Descricao,Contribuinte) values "
                            "('C1','Cliente Um','500000000'),('C2','Maria Silva','500000001')"));
        exec(QStringLiteral("insert into TabTipoMov (Codigo,Descricao,Modulo,AfectaCli,AfectaCaixa) values "
                            "('VDI','Venda a Dinheiro','FC','S+','S+'),('NAV','Venda sem Conta','FC','NA','S+'),"
                            "('FAC','Factura','FC','D+','NA'),('DVD','Devolução','FC','S-','S-')"));
        exec(QStringLiteral("insert into Caixas (Codigo,Descricao) values ('01','Caixa Um'),('02','Caixa Dois')"));
    }
    void TearDown() override
    {
        CompanySessionTest::TearDown();
        ui::setControlsToday({});
        parametrosGerais() = ParametrosGerais();
        forms::setMousePointer(forms::MousePointer::Default);
        forms::FormRegistry::instance().clear();
        // Objects released with deleteLater wait for an event loop; this delivers their pending
        // deletions now, so they do not carry over into the next test.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // A customer document header.
    static void documento(const char *tipo, const char *numero, const char *data, const char *total,
                          const char *cliente = "C1", const char *contribuinte = "500000000",
                          const char *descricao = "Cliente Um")
    {
        // The effect is copied from the type's row, so the header agrees with TabTipoMov: FAC
        // gives "D+", NAV gives "NA". A type not in the table gives an empty text, since value(0)
        // falls back to a default.
        const QString afecta =
            rows(QStringLiteral("select AfectaCli from TabTipoMov where Codigo='%1'").arg(QLatin1String(tipo)))
                .value(0)
                .value(0);
        // The year is the first four characters of the date, "2024-03-05" giving "2024". The total
        // goes in unquoted and has to be a valid SQL number.
        exec(QStringLiteral("insert into MovCliente (Tipo,Numero,Ano,Data,Codigo,Descricao,Contribuinte,Afecta,"
                            "TotalDoc,Utilizador) values ('%1','%2','%3','%4','%5','%6','%7','%8',%9,'02')")
                 .arg(txt(tipo), txt(numero), txt(data).left(4), txt(data), txt(cliente), txt(descricao), txt(contribuinte),
                      afecta, txt(total)));
    }
    // A cash sale linked to its return; refunded when `reembolso` is given.
    static void ligacao(const char *numeroVD, const char *dataVD, const char *valorVD, const char *numeroDVD,
                        const char *valorDVD, const char *cliente = "C1", const char *contribuinte = "500000000",
                        const char *utilizador = "", const char *reembolso = "")
    {
        // The first arg call fills markers 1 to 9, the second 10 and 11. Without `reembolso` the
        // three RVD fields are empty texts; with it they hold RVD, its number and 2024-03-09,
        // which lies between the return's fixed 2024-03-05 and the test day.
        exec(QStringLiteral("insert into Atribui_VD (VD_Tipo,VD_Numero,VD_Data,VD_Valor,DVD_Tipo,DVD_Numero,DVD_Data,"
                            "DVD_Valor,DVD_Cliente,DVD_Contribuinte,RVD_Tipo,RVD_Numero,RVD_Data,Utilizador) values "
                            "('VDI','%1','%2',%3,'DVD','%4','2024-03-05',%5,'%6','%7','%8','%9','%10','%11')")
                 .arg(txt(numeroVD), txt(dataVD), txt(valorVD), txt(numeroDVD), txt(valorDVD), txt(cliente),
                      txt(contribuinte), *reembolso ? QStringLiteral("RVD") : QString(), txt(reembolso))
                 .arg(*reembolso ? QStringLiteral("2024-03-09") : QString(), txt(utilizador)));
    }
    static void opcoes(int na, int cliente, int contribuinte)
    {
        // Deleting first leaves a single row of options, however often a test changes them.
        exec(QStringLiteral("delete from Atribui_VD_Config"));
        exec(QStringLiteral("insert into Atribui_VD_Config (Considera_NA,Considera_Cliente,Considera_Contribuinte) "
                            "values (%1,%2,%3)")
                 .arg(na)
                 .arg(cliente)
                 .arg(contribuinte));
    }
    // No row and an empty first field both come back as an empty text.
    static QString valor(const QString &sql) { return rows(sql).value(0).value(0); }
    void noFicheiro(const QString &sql)
    {
        executaNoFicheiro(tempFile(companyDatabase() + QStringLiteral(".sqlite")), sql);
    }
    // The list's rows: the sub-items 1 to `colunas` of each, joined by spaces.
    static QStringList linhas(QWidget &w, const char *lista, int colunas)
    {
        QStringList out;
        auto *l = c<forms::ListView>(w, lista);
        // List items count from 1, so the last index is itemCount() itself.
        for (int i = 1; i <= l->itemCount(); ++i)
            out << linhaDaLista(w, lista, i, colunas).join(u' ');
        return out;
    }
};

} // namespace wd::test
