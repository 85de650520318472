/*
 * Gives dialog tests a filled database and puts doubles into the program's global hooks, which are
 * undone after each test. A test opens the dialog through abre or abreCom, works its controls by
 * name with escreve, clica and texto, and reads the stored row back with linhaTransporte or
 * contaTransporte. During a save the dialog calls back into controlo, which notes the state of the
 * connection at that moment. The doubles look at the fixture's members when they are called, so a
 * test may change the clock, the control value's failure or the address window's answer at any
 * point before it acts.
 */
#pragma once

// A company ready for the transport data of its documents: a warehouse with
// its loading address, a customer and a supplier with their addresses,
// postal codes, countries, shipping modes, poles, the document types of a
// transport guide, a credit note, a supplier's guide and an invoice, the
// administrator's transport settings (dates from the document, unloading at
// the partner's) and a posted guide. The workstation's clock stands still,
// the control value is a recording double, and the customer's address
// window a recording one behind the records' hook.

#include "support/company_session.h"
#include "support/screenshot.h"

#include "core/schema/program_tables.h"
#include "fiscal/signing/controlo_documento.h"
#include "fiscal/transport/dados_transporte.h"
#include "fiscal/transport/relogio_transporte.h"
#include "lookups/janelas_registos.h"
#include "platform/forms/form_registry.h"
#include "platform/forms/prompt_service.h"
#include "rules/ravo/ravo.h"
#include "ui/controls/control_clock.h"
#include "fiscal/texto_teste.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <functional>
#include <ostream>

namespace wd::test {

// The hooks set in SetUp hold a plain pointer to this object, so each of them must be undone in
// TearDown, before the object goes.
class TransporteTest : public CompanySessionTest {
protected:
    // This program's tables are in the company already; the upgrade in SetUp finds them.
    bool withProgramTables() const override { return true; }
    void SetUp() override
    {
        CompanySessionTest::SetUp();
        // Runs before the rows are inserted, so that they go into the tables as the program itself
        // leaves them.
        actualizaTabelasPrograma(gConnEmpresa());
        empresa();
        // A connection of its own beside the session's, to the same database. It plays the part of
        // the posting connection that a caller hands to the dialog.
        m_ligacao.Open(connectionText());
        // Setting a clock returns the one it replaces, which is kept for TearDown. The lambda
        // reads m_agora at each call, so a test moves time by assigning that member.
        m_relogio = fiscal::defineRelogioTransporte([this] { return m_agora; });
        // The controls have a separate source for today's date; fed from the same member, it
        // cannot disagree with the dialog's clock.
        ui::setControlsToday([this] { return m_agora.date(); });
        m_controlo = fiscal::defineGerarControloDocumento(
            [this](bool gravar, ado::Connection &conn, QString &tipo, QString &numero, const QString &ano, bool log) {
                return controlo(gravar, conn, tipo, numero, ano, log);
            });
        // The address pickers as the program installs them, the window a recording one.
        gRavo().setMoradasTerceiro([](const QString &cliFor, const QString &terceiro, const QString &tipoMorada) {
            // Only "C" goes to the customers' addresses; any other kind goes to the suppliers'.
            // The recording window below stands in for the customers' one alone.
            return cliFor == QLatin1String("C") ? lookups::ClientesMoradas_Carregar(terceiro, tipoMorada, false)
                                                : lookups::ForneceMoradas_Carregar(terceiro, tipoMorada, false);
        });
        // Notes the customer, the address type and the flag as 1 or 0, then answers at once, so no
        // window waits for a person.
        lookups::janelasRegistos().clientesMoradas = [this](const QString &cliente, const QString &tipo, bool ficha) {
            janelasMoradas << QStringLiteral("%1 %2 %3").arg(cliente, tipo).arg(ficha);
            return respostaMoradas;
        };
    }

    void TearDown() override
    {
        // Emptied rather than restored, because SetUp keeps no earlier value for the address hooks
        // or for the controls' date. The control value and the clock, whose earlier values were
        // kept, are put back.
        lookups::janelasRegistos().clientesMoradas = {};
        gRavo().setMoradasTerceiro({});
        fiscal::defineGerarControloDocumento(std::move(m_controlo));
        fiscal::defineRelogioTransporte(std::move(m_relogio));
        ui::setControlsToday({});
        // An exception leaving here would skip the steps below, and the forms and the session
        // would stay for the next test.
        try {
            if (m_ligacao.State() == ado::adStateOpen)
                m_ligacao.Close();
        } catch (const std::exception &) {
            // a connection the server ended
        }
        // The forms are dropped while the session still exists, before the base class takes it
        // down.
        forms::FormRegistry::instance().clear();
        CompanySessionTest::TearDown();
    }

    void empresa()
    {
        exec(u("Insert Into ParamGeral (CAEEmpresa) Values ('47190')"));
        exec(u("Insert Into Armazens (Codigo,Descricao,Carga_EntregaID,Carga_ArmazemDescricao,Carga_Localizacao,"
               "Carga_CodPostal,Carga_Rua,Carga_Policia,Carga_Morada,Carga_Localidade,Carga_Distrito,Carga_Pais) "
               "Values ('001','Armazém Central','','Armazém Central','Cais 2','4000-001','Rua da Demonstração','100',"
               "'Rua da Demonstração, 100','Porto','Porto','PT')"));
        // Location and district are left empty here, unlike in warehouse 001, so a test can see
        // what happens to a loading address with gaps. Its postal code does have a district in
        // TabPostal.
        exec(u("Insert Into Armazens (Codigo,Descricao,Carga_EntregaID,Carga_ArmazemDescricao,Carga_Localizacao,"
               "Carga_CodPostal,Carga_Rua,Carga_Policia,Carga_Morada,Carga_Localidade,Carga_Distrito,Carga_Pais) "
               "Values ('002','Armazém Sul','','Armazém Sul','','1000-001','Avenida da Liberdade','7',"
               "'Avenida da Liberdade, 7','Lisboa','','PT')"));
        // "AB-100" does not have the Portuguese form of four digits, hyphen and three digits, and
        // so gives the tests a foreign code that is still in the table.
        exec(u("Insert Into TabPostal (Codigo,Descricao,Rua,Distrito) Values "
               "('4000-001','Porto','Rua da Demonstração','Porto'), ('1000-001','Lisboa','Avenida da Liberdade','Lisboa'),"
               "('3000-001','Coimbra','Rua Ferreira Borges','Coimbra'), ('4700-001','Braga','Avenida Central','Braga'),"
               "('AB-100','Andorra','Carrer Major','Andorra')"));
        exec(u("Insert Into TabPais (Codigo,Descricao) Values ('PT','Portugal'), ('ES','Espanha'), ('AD','Andorra')"));
        // Mode 001 is the one the customer's earlier invoice carries; no document inserted here
        // uses 007, so it can serve as a deliberate change.
        exec(u("Insert Into TabExpedicoes (Codigo,Descricao) Values ('001','Viatura Própria'), ('007','Transportadora')"));
        exec(u("Insert Into Clientes (Codigo,Descricao,CodPost,Rua,Policia,Morada,Local,Distrito,Pais) Values "
               "('C1','Cliente Um, Lda','3000-001','Rua Ferreira Borges','12','Rua Ferreira Borges, 12','Coimbra',"
               "'Coimbra','PT')"));
        exec(u("Insert Into Fornece (Codigo,Descricao,CodPost,Rua,Policia,Morada,Local,Distrito,Pais) Values "
               "('F1','Fornecedor Um','4700-001','Avenida Central','5','Avenida Central, 5','Braga','Braga','PT')"));
        // The last argument says whether the type asks for transport data. GTS and GTC differ,
        // apart from their names, in this flag alone, so a test can compare the two behaviours on
        // otherwise equal types.
        tipo("GTS", "Guia de Transporte", "CL", "GT", "S+", 1);
        tipo("GTC", "Guia de Transporte Calada", "CL", "GT", "S+", 0);
        tipo("NCR", "Nota de Crédito", "FC", "NC", "E+", 0);
        tipo("FAC", "Factura", "FC", "FT", "S+", 0);
        tipo("GRF", "Guia do Fornecedor", "FO", "GR", "E+", 1);
        tipo("ORC", "Orçamento", "OR", "OR", "NA", 1);
        // No added hours or minutes and no fixed hours, so nothing here alters the times taken
        // from the document. A test of those settings has to change this row before it opens the
        // dialog.
        exec(u("Insert Into UtilConfGeral (Utilizador,Carga_DH,Carga_DH_AddHora,Carga_DH_AddMinutos,Carga_DH_AddFuso,"
               "Carga_DH_HoraInicial_Fixa,Carga_DH_HoraFinal_Fixa,Carga_LD,ParaCargas_DH,ParaCargas,ParaDescargas) "
               "Values ('01','D',0,0,0,'','','F',1,'1',1)"));
        // Pole 00003 lies in Braga while customer C1 is in Coimbra, so an unloading address shows
        // whether the pole or the partner supplied it.
        exec(u("Insert Into TabPolos (Codigo,Descricao,CodPostal,Morada,Localidade,Pais) Values "
               "('00001','Base do Porto','4000-001','Rua do Pólo, 1','Porto','PT'),"
               "('00003','Cliente em Braga','4700-001','Largo do Cliente, 3','Braga','PT')"));
        // An earlier document of the customer named the shipping mode.
        cabecalho("MovCliente", "FAC", "00000003", "C1", "2024-02-01", "2024-02-01T10:00:00", "", "001");
        // The guide, posted on the 10th at 09:15.
        cabecalho("MovCliente", "GTS", "00000012", "C1", "2024-03-10", "2024-03-10T09:15:00", "12-AB-34", "");
        // One line has an empty order number and the other NULL, the two ways in which a line can
        // be without an order.
        exec(u("Insert Into MovProduto (Tipo,Numero,Ano,Codigo,QuantNormal,NumEncomenda) Values "
               "('GTS','00000012','2024','P1',1,''), ('GTS','00000012','2024','P2',2,NULL)"));
        // The last argument has no effect for this table, as cabecalho writes the shipping mode
        // for MovCliente only.
        cabecalho("MovFornece", "GRF", "00000004", "F1", "2024-03-10", "2024-03-10T09:15:00", "99-ZZ-99", "");
    }

    void tipo(const char *codigo, const char *descricao, const char *modulo, const char *classe, const char *stk,
              int pede)
    {
        // The first arg call fills the five texts together and the second puts the number into the
        // remaining %6.
        exec(QStringLiteral("Insert Into TabTipoMov (Codigo,Descricao,Modulo,TipoMovClassifica,AfectaStk,PedeDadosTransp) "
                            "Values ('%1','%2','%3','%4','%5',%6)")
                 .arg(u(codigo), u(descricao), u(modulo), u(classe), u(stk))
                 .arg(pede));
    }

    // Inserts a document header with a fixed warehouse and address. The year is the first four
    // characters of the date, "2024" for "2024-03-10", so the two cannot differ.
    void cabecalho(const char *tabela, const char *tipo, const char *numero, const char *codigo, const char *data,
                   const char *dataSys, const char *matricula, const char *expedicao)
    {
        const bool cliente = QLatin1String(tabela) == QLatin1String("MovCliente");
        // Column %2 and value %10 appear or vanish together: a supplier's header has twelve
        // columns and twelve values, a customer's thirteen of each. The nine texts are filled in
        // one call, and %10 is left for the last one.
        exec(QStringLiteral("Insert Into %1 (Tipo,Numero,Ano,Codigo,Armazem,Data,DataSys,Morada,Local,CodPostal,Pais,"
                            "Matricula%2) Values ('%3','%4','%5','%6','001','%7',Convert(DateTime,'%8'),"
                            "'Morada do Documento','Lisboa','1000-001','PT','%9'%10)")
                 .arg(u(tabela), cliente ? QStringLiteral(",Expedicao") : QString(), u(tipo), u(numero),
                      u(data).left(4), u(codigo), u(data), u(dataSys), u(matricula))
                 .arg(cliente ? QStringLiteral(",'%1'").arg(u(expedicao)) : QString()));
    }

    // What the occurrence's transport guide passes: its own posting
    // connection, a first registration, the technician's and the
    // occurrence's poles.
    void abre(const QString &tipo, const QString &numero, const QString &poloOrigem = {},
              const QString &poloDestino = {})
    {
        // The three flags are primeiro, mostra and naoMostra, in that order.
        abreCom(m_ligacao, tipo, numero, true, false, false, poloOrigem, poloDestino);
    }

    void abreCom(ado::Connection conn, const QString &tipo, const QString &numero, bool primeiro, bool mostra,
                 bool naoMostra, const QString &poloOrigem = {}, const QString &poloDestino = {},
                 const QString &dataInicio = {}, const QString &horaInicio = {}, const QString &dataFim = {},
                 const QString &horaFim = {})
    {
        // The poles come before the dates in abreCom but after them in Abrir. All six are strings,
        // so a mistaken order would compile. The year is fixed at 2024, that of every document
        // inserted above.
        fiscal::frmDadosTransporte::Abrir(std::move(conn), tipo, numero, QStringLiteral("2024"), primeiro, mostra,
                                          QString(), false, QString(), naoMostra, ado::Connection(), dataInicio,
                                          horaInicio, dataFim, horaFim, poloOrigem, poloDestino);
    }

    // The control value the save asks for: recorded with what the
    // connection sees at that moment, and stored in the header through it.
    QString controlo(bool gravar, ado::Connection &conn, QString &tipo, QString &numero, const QString &ano, bool log)
    {
        // Counted through the connection the save passes in, so a row written in its still open
        // transaction is seen. This shows whether the transport row was there before the control
        // value was asked for.
        const QString linhas = recordsetRows(conn.Execute(QStringLiteral("Select count(*) from DadosTransporte Where "
                                                                         "Tipo='%1' and Numero='%2'")
                                                              .arg(tipo, numero)))
                                   .value(0)
                                   .value(0);
        // The first arg must take the flag alone, since each call fills the lowest numbers left.
        // With gravar set, log not set, one row and an open transaction, the note reads "1 GTS
        // 00000012 2024 log:0 linhas:1 transaccao:1".
        chamadasControlo << QStringLiteral("%1 %2 %3 %4 log:%5 linhas:%6 transaccao:%7")
                                .arg(gravar)
                                .arg(tipo, numero, ano)
                                .arg(log)
                                .arg(linhas)
                                .arg(conn.inTransaction());
        // Comes after the note and before the update, so a simulated failure is still recorded but
        // leaves the header untouched. The function may return a value of its own or throw.
        if (falhaControlo)
            return falhaControlo();
        conn.Execute(QStringLiteral("Update MovCliente Set Hash_Quelt='CTRL' Where Tipo='%1' and Numero='%2' and Ano='%3'")
                         .arg(tipo, numero, ano),
                     nullptr, ado::adExecuteNoRecords);
        return QStringLiteral("CTRL");
    }

    // The stored transport row, as (column, value) lines, NumRegisto left out.
    QList<QStringList> linhaTransporte(const QString &tipo, const QString &numero)
    {
        // Asks the session's connection and not m_ligacao, so the check is on what another
        // connection finds in the table.
        ado::Recordset rs = gConnEmpresa().Execute(
            QStringLiteral("Select * from DadosTransporte Where Tipo='%1' and Numero='%2'").arg(tipo, numero));
        QList<QStringList> out;
        // An empty list means that no row was stored, which a test can tell from a row with empty
        // columns.
        if (rs.Eof())
            return out;
        for (long i = 0; i < rs.Fields().Count(); ++i) {
            const ado::Field f = rs.Fields().Item(int(i));
            // NULL is written out as a word so that it differs from an empty text in the
            // comparison.
            if (f.Name() != QLatin1String("NumRegisto"))
                out << QStringList{f.Name(), f.Value().isNull() ? QStringLiteral("NULL") : f.Value().toStringOrEmpty()};
        }
        return out;
    }

    // Counts through the fixture's query helper; an answer without rows or columns falls back to
    // an empty value and so to 0.
    int contaTransporte(const QString &tipo, const QString &numero)
    {
        return rows(QStringLiteral("Select count(*) from DadosTransporte Where Tipo='%1' and Numero='%2'").arg(tipo, numero))
            .value(0)
            .value(0)
            .toInt();
    }

public:
    // Finds a child by object name and type; the default type accepts any widget. A missing one is
    // reported by name and null is returned, because a fatal assertion cannot be used in a
    // function that returns a value.
    template <class T = QWidget> static T *em(QWidget &w, const char *nome)
    {
        T *c = w.findChild<T *>(QString::fromLatin1(nome));
        EXPECT_NE(c, nullptr) << nome;
        return c;
    }
    // The name is tried as an edit box, a label and then a combo box, so a test need not know
    // which kind shows the value. If none matches, the failure is noted and the text is empty.
    static QString texto(QWidget &w, const char *nome)
    {
        if (auto *t = w.findChild<QLineEdit *>(QString::fromLatin1(nome)))
            return t->text();
        if (auto *l = w.findChild<QLabel *>(QString::fromLatin1(nome)))
            return l->text();
        if (auto *c = w.findChild<QComboBox *>(QString::fromLatin1(nome)))
            return c->currentText();
        ADD_FAILURE() << "no control " << nome;
        return {};
    }
    // Types into a box as a person: back in the window (a question closed
    // gives it back on a desktop), focus, select all, type, then leave for
    // the next control.
    static void escreve(QWidget &w, const char *nome, const QString &valor, const char *seguinte)
    {
        showActive(w);
        auto *t = em<QLineEdit>(w, nome);
        focusOn(t);
        t->selectAll();
        // The selection is deleted before typing, so an empty valor leaves the box empty; typing
        // nothing over a selection would keep the old text.
        QTest::keyClick(t, Qt::Key_Delete);
        typeText(t, valor);
        // Moving the focus on is part of the entry: whatever the dialog does when a box is left
        // happens here, before the caller looks at the result.
        focusOn(em(w, seguinte));
        settle(3);
    }
    static void clica(QWidget &w, const char *nome)
    {
        auto *b = em<QPushButton>(w, nome);
        QTest::mouseClick(b, Qt::LeftButton);
        settle(3);
    }

protected:
    // The day of the posted guide, but earlier than its 09:15, so an hour in the dialog shows
    // whether it came from the clock or from the document.
    QDateTime m_agora = QDateTime(QDate(2024, 3, 10), QTime(8, 0));
    ado::Connection m_ligacao;
    // One entry for each call of controlo, in order; an empty list means the control value was
    // never asked for.
    QStringList chamadasControlo;
    // Not set by default, in which case controlo stores and returns its usual value.
    std::function<QString()> falhaControlo;
    QStringList janelasMoradas;
    // What the recording window returns as the person's choice; empty until a test sets it.
    QString respostaMoradas;

private:
    // The clock and the control service that were in place before SetUp, held only to be moved
    // back in TearDown.
    fiscal::RelogioTransporte m_relogio;
    fiscal::ServicoGerarControloDocumento m_controlo;
};

} // namespace wd::test
