// The address windows of customers and suppliers: the tree, what it hands
// back, the deletion and its refusals, the state kept between openings.

#include "moradas_fixture.h"

#include "platform/forms/constants.h"
#include "platform/forms/units.h"

#include <gtest/gtest.h>

namespace moradas_test {

using wd::forms::vbOK;

// Opens the customer and supplier address windows and checks what they show, return and delete.
// abreClientes and abreFornecedores take an entity, a kind and a handler that works on the open
// window and must close it; they give back the chosen address code, or an empty string. Messages,
// alerts and further windows are queued before the click that raises them. A tree line reads as
// key, text and tag, and the tag holds the address code, so a detail line can stand for its entry.
// Entity and kind are kept outside the window, so the order of openings within a test matters.
class JanelaMoradas : public Moradas {};

// Entry keys join "A", the kind of entity, its code and the address code: customer C1 with address
// 001 gives AC1001, and its second detail line AC1001A2. The own record has no address code in its
// key (AC1), and its detail lines are plain A1 to A7.
TEST_F(JanelaMoradas, TheTreeOfACustomerWithEveryKind)
{
    QStringList vista;
    const QString escolhido = abreClientes(QStringLiteral("C1"), QString(), [&](Janela &j) {
        EXPECT_EQ(j.caption(), QStringLiteral("Morada do Cliente [ Maria Lda ]"));
        vista = arvore(j.trvMoradas());
        wd::forms::TreeView &trv = j.trvMoradas();
        EXPECT_TRUE(trv.selectedItems().isEmpty());
        // Nodes count from 1, and a parent of 0 marks a top-level entry. Bold must hold for
        // entries and for no detail line.
        for (int i = 1; i <= trv.nodeCount(); ++i) {
            EXPECT_FALSE(trv.isExpanded(i));
            const QTreeWidgetItem *item = trv.nodeItem(i);
            EXPECT_EQ(item->font(0).bold(), trv.parentNode(i) == 0) << trv.nodeKey(i).toStdString();
            if (trv.parentNode(i) == 0) {
                EXPECT_EQ(item->foreground(0).color(), QColor(0, 0, 255));
            }
        }
        EXPECT_TRUE(j.cmdListagens()->isVisible());
        EXPECT_TRUE(j.cmdSelecionar()->isVisible());
        // Expanded only now, after the collapsed state has been checked, so that the picture shows
        // the detail lines.
        for (int i = 1; i <= trv.nodeCount(); ++i)
            trv.setExpanded(i, true);
        wd::test::saveScreenshot(j, QStringLiteral("frmClientesMoradas"));
        // Unlike the listings window, this one accepts close(). It counts as leaving without a
        // choice, which gives the empty string below.
        j.close();
    });
    EXPECT_EQ(escolhido, QString());
    // The number after the last "A" belongs to a field and not to a position: AC1001 goes from A5
    // to A8 because it has no mobile or fax line. AC1002 keeps its blank A1 but ends at A4.
    EXPECT_EQ(vista, (QStringList{
                         u("AC1|Morada definida na Ficha do Cliente|000"),
                         u("  A1|Deferência -> Exma. Sra.|000"),
                         u("  A2|Morada     -> Rua do Ouro, 10|000"),
                         u("  A3|Local      -> Lisboa|000"),
                         u("  A4|Cód.Postal -> 1000-001 Lisboa|000"),
                         u("  A5|Telefone   -> 210000001|000"),
                         u("  A6|Telemóvel  -> 910000001|000"),
                         u("  A7|Fax        -> 210000009|000"),
                         u("AC1001|Armazém Norte|001"),
                         u("  AC1001A1|Deferência -> Sr. Gerente|001"),
                         u("  AC1001A2|Morada     -> Rua Única, 3|001"),
                         u("  AC1001A3|Local      -> Porto|001"),
                         u("  AC1001A4|Cód.Postal -> 4000-001 Porto|001"),
                         u("  AC1001A5|Telefone   -> 220000001|001"),
                         u("  AC1001A8|Observação -> Portão azul|001"),
                         u("AC1002|Cais de Carga|002"),
                         u("  AC1002A1|Deferência -> |002"),
                         u("  AC1002A2|Morada     -> Avenida da Liberdade, 200|002"),
                         u("  AC1002A3|Local      -> Lisboa|002"),
                         u("  AC1002A4|Cód.Postal -> 1000-001 Lisboa|002"),
                     }));
}

// Kind "T" shows the transport addresses alone, without the own record and without the listings
// button. "N" shows the own record and the ordinary addresses, and an empty kind shows them all.
TEST_F(JanelaMoradas, TheKindChoosesTheEntriesAndTheButtons)
{
    struct Caso {
        const char *tipo;
        QStringList entradas;
        bool listagens;
    };
    const Caso casos[] = {
        {"T", {QStringLiteral("002")}, false},
        {"N", {QStringLiteral("000"), QStringLiteral("001")}, true},
        {"", {QStringLiteral("000"), QStringLiteral("001"), QStringLiteral("002")}, true},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.tipo);
        // Filled while the window is open and compared after it has closed.
        QStringList entradas;
        bool listagens = false;
        abreClientes(QStringLiteral("C1"), u(c.tipo), [&](Janela &j) {
            const wd::forms::TreeView &trv = j.trvMoradas();
            // Only top-level nodes are collected, since the detail lines repeat the tag of their
            // entry and would list a code several times.
            for (int i = 1; i <= trv.nodeCount(); ++i)
                if (trv.parentNode(i) == 0)
                    entradas << trv.nodeTag(i);
            listagens = j.cmdListagens()->isVisible();
            clica(j, "cmdFechar");
        });
        EXPECT_EQ(entradas, c.entradas);
        EXPECT_EQ(listagens, c.listagens);
    }
}

TEST_F(JanelaMoradas, LinesOfBlankAndUnknownValues)
{
    // A customer whose own record has nothing but a code and a name, with a NULL postal code.
    exec(u("insert into Clientes (Codigo,Descricao,CodPost) values ('C5','Sem Código',NULL)"));
    // Address 001 mixes empty strings, blanks and a postal code without a known town. Address 002
    // has NULL in every detail.
    exec(u("insert into ClientesMoradas (Cliente,Codigo,Descricao,Deferencia,Morada,Local,CodPost,Telefone,"
           "Telemovel,Fax,Observa) values ('C5','001','Desconhecido','','','','9999-999','  ','912','',' '),"
           "('C5','002','Sem Postal',NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL)"));
    QStringList vista;
    abreClientes(QStringLiteral("C5"), QString(), [&](Janela &j) {
        vista = arvore(j.trvMoradas());
        clica(j, "cmdFechar");
    });
    EXPECT_EQ(vista, (QStringList{
                         u("AC5|Morada definida na Ficha do Cliente|000"),
                         u("  A1|Deferência -> |000"),
                         u("  A2|Morada     -> |000"),
                         u("  A3|Local      -> |000"),
                         u("  A5|Telefone   -> |000"),
                         u("  A6|Telemóvel  -> |000"),
                         u("  A7|Fax        -> |000"),
                         u("AC5001|Desconhecido|001"),
                         u("  AC5001A1|Deferência -> |001"),
                         u("  AC5001A2|Morada     -> |001"),
                         u("  AC5001A3|Local      -> |001"),
                         u("  AC5001A4|Cód.Postal -> 9999-999 |001"),
                         u("  AC5001A6|Telemóvel  -> 912|001"),
                         u("AC5002|Sem Postal|002"),
                         u("  AC5002A1|Deferência -> |002"),
                         u("  AC5002A2|Morada     -> |002"),
                         u("  AC5002A3|Local      -> |002"),
                     }));
}

TEST_F(JanelaMoradas, SelectingAnyLineHandsBackItsEntrysCode)
{
    struct Caso {
        const char *chave;
        const char *codigo;
    };
    // Detail keys give the code of their entry: A4 belongs to the own record and gives 000,
    // AC1001A8 gives 001. The last case selects nothing and expects an empty string.
    const Caso casos[] = {{"AC1", "000"}, {"A4", "000"}, {"AC1001", "001"}, {"AC1001A8", "001"}, {"AC1002A3", "002"},
                          {nullptr, ""}};
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.chave ? c.chave : "nothing selected");
        const QString escolhido = abreClientes(QStringLiteral("C1"), QString(), [&](Janela &j) {
            // The null key skips the selection, but cmdSelecionar is still clicked, so the button
            // must cope with an empty selection.
            if (c.chave)
                seleccionaNo(j.trvMoradas(), j.trvMoradas().findNodeKey(u(c.chave)));
            clica(j, "cmdSelecionar");
        });
        EXPECT_EQ(escolhido, u(c.codigo));
    }
    // A window closed without a choice gives "", also after a choice.
    EXPECT_EQ(abreClientes(QString(), QString(), [](Janela &j) { clica(j, "cmdFechar"); }), QString());
}

// The openings build on each other: no customer at first, then C2, then a blank code that falls
// back to C2, then an unknown code. Moving one changes what the next finds.
TEST_F(JanelaMoradas, TheStateOutlivesTheWindow)
{
    // First use: no customer, an empty tree, the plain caption.
    abreClientes(QString(), QString(), [this](Janela &j) {
        EXPECT_EQ(j.trvMoradas().nodeCount(), 0);
        EXPECT_EQ(j.caption(), QStringLiteral("Morada do Cliente"));
        // With no line selected, both buttons treat the address as the reserved own record. The
        // queued text is only a part of the message, so the handler compares the whole of it,
        // including the carriage return.
        prompts().expectMessage(QStringLiteral("Morada Reservada"), [](const wd::forms::Prompt &p) {
            EXPECT_EQ(p.text, u("Morada Reservada\rSó pode Alterar na Ficha do Cliente"));
            return vbOK;
        });
        clica(j, "cmdAlterar");
        prompts().expectMessage(QStringLiteral("Morada Reservada"), [](const wd::forms::Prompt &p) {
            EXPECT_EQ(p.text, u("Morada Reservada\rNão pode Eliminar"));
            return vbOK;
        });
        clica(j, "cmdEliminar");
        clica(j, "cmdSelecionar");
    });
    // Kind "T" hides the listings button, which gives the next opening a hidden button to bring
    // back.
    abreClientes(QStringLiteral("C2"), QStringLiteral("T"), [](Janela &j) { clica(j, "cmdFechar"); });
    // A blank code keeps C2; called from the record, no selection button.
    abreClientes(
        QStringLiteral("  "), QString(),
        [](Janela &j) {
            // The name comes from the kept C2, because the code passed in is only blanks.
            EXPECT_EQ(j.caption(), QStringLiteral("Morada do Cliente [ Outro Cliente ]"));
            EXPECT_FALSE(j.cmdSelecionar()->isVisible());
            EXPECT_TRUE(j.cmdListagens()->isVisible()) << "a new opening shows it again";
            clica(j, "cmdFechar");
        },
        true);
    // The blank code did not overwrite the kept customer.
    EXPECT_EQ(wd::records::frmClientesMoradas::estado().entidade, QStringLiteral("C2"));
    // An unknown customer: empty tree, plain caption.
    abreClientes(QStringLiteral("ZZ"), QString(), [](Janela &j) {
        // Only a blank code falls back to the kept customer. ZZ is taken as given, so nothing of
        // C2 is shown.
        EXPECT_EQ(j.trvMoradas().nodeCount(), 0);
        EXPECT_EQ(j.caption(), QStringLiteral("Morada do Cliente"));
        clica(j, "cmdFechar");
    });
}

TEST_F(JanelaMoradas, ACallWhileOpenRefreshesInPlaceAndReturnsAtOnce)
{
    abreClientes(QStringLiteral("C1"), QStringLiteral("N"), [&](Janela &j) {
        // Counted with the window already open, so a second modal window would raise the number.
        const int antes = int(prompts().records().size());
        // Added behind the window's back: its key AC1003 can appear in the tree only if the calls
        // below reload it.
        exec(u("insert into ClientesMoradas (Cliente,Codigo,Descricao,TipoMorada) values ('C1','003','Nova','N')"));
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(wd::records::frmClientesMoradas::Carregar(QStringLiteral("C1"), QStringLiteral("N"), false),
                      QString());
        // The calls returned an empty string without waiting, and the window that was already open
        // took the new data.
        EXPECT_EQ(int(prompts().records().size()), antes) << "no second modal window";
        EXPECT_NE(j.trvMoradas().findNodeKey(QStringLiteral("AC1003")), 0);
        EXPECT_EQ(j.caption(), QStringLiteral("Morada do Cliente [ Maria Lda ]"));
        EXPECT_TRUE(j.isVisible());
        clica(j, "cmdFechar");
    });
}

TEST_F(JanelaMoradas, ADeletionIsRefusedWhileTheAddressIsUsed)
{
    struct Uso {
        const char *sql;
        const char *mensagem;
    };
    // In the order they are checked: a document and a listing give the document's message.
    const Uso usos[] = {
        {"insert into MovCliente (Tipo,Numero,Ano,Codigo,CodigoMorada) values ('FAC','1','2024','C1','001')",
         "Não pode Eliminar! Registo já inserido em Movimentos. (Movimentos de Clientes)"},
        {"insert into LinRec (CliFor,Terceiro,CodigoMorada) values ('C','C1','001')",
         "Não pode Eliminar! Registo já inserido em Movimentos. (Processamento Automático de Recibos)"},
        {"insert into ClientesMoradasListagens (Cliente,CodigoListagem,CodigoMorada) values ('C1','004','001')",
         "Não pode Eliminar! Registo já inserido em Movimentos. (Definição das Moradas nas Listagems)"},
    };
    // Uses by another customer, kind or address do not count.
    exec(u("insert into MovCliente (Tipo,Numero,Ano,Codigo,CodigoMorada) values ('FAC','9','2024','C2','001')"));
    // The first row has the right code but kind "F", and the second is for address 002. Neither
    // may block the deletion of 001 for customer C1.
    exec(u("insert into LinRec (CliFor,Terceiro,CodigoMorada) values ('F','C1','001'),('C','C1','002')"));
    // All three uses are present from the start, so each round shows which check comes first among
    // those remaining.
    for (const Uso &uso : usos)
        exec(u(uso.sql));
    // uso has to be a reference: the end of the loop tells the rounds apart by comparing its
    // address with the array's elements, and a copy would never match.
    for (const Uso &uso : usos) {
        SCOPED_TRACE(uso.mensagem);
        prompts().expectMessage(u(uso.mensagem), [](const wd::forms::Prompt &p) {
            EXPECT_TRUE(p.style & wd::forms::vbInformation);
            return vbOK;
        });
        abreClientes(QStringLiteral("C1"), QString(), [](Janela &j) {
            // A detail line is selected, yet the deletion is about its entry, address 001.
            seleccionaNo(j.trvMoradas(), j.trvMoradas().findNodeKey(QStringLiteral("AC1001A2")));
            clica(j, "cmdEliminar");
            clica(j, "cmdFechar");
        });
        // Both addresses of C1 are still there after the refusal.
        EXPECT_EQ(moradasDe(QStringLiteral("ClientesMoradas"), QStringLiteral("Cliente"), QStringLiteral("C1")).size(),
                  2);
        // The next check comes into play once this use is gone.
        if (&uso == &usos[0])
            exec(QStringLiteral("delete from MovCliente where Codigo='C1'"));
        else if (&uso == &usos[1])
            exec(QStringLiteral("delete from LinRec where CliFor='C' and CodigoMorada='001'"));
    }
}

TEST_F(JanelaMoradas, ADeletionAsksAndThenShowsTheOrdinaryAddresses)
{
    // "Não" and a cancelled list delete nothing.
    for (int resposta : {1, 0}) {
        SCOPED_TRACE(resposta);
        QStringList vista;
        // The answer is the position in the list: 1 is "Não", 2 is "Sim" and 0 cancels. vista
        // receives the question followed by the two choices.
        respondeAlerta(resposta, &vista);
        abreClientes(QStringLiteral("C1"), QStringLiteral("T"), [](Janela &j) {
            seleccionaNo(j.trvMoradas(), j.trvMoradas().findNodeKey(QStringLiteral("AC1002")));
            clica(j, "cmdEliminar");
            // After a refused deletion the focus is back on the tree.
            EXPECT_EQ(QApplication::focusWidget(), &j.trvMoradas());
            clica(j, "cmdFechar");
        });
        EXPECT_EQ(vista, (QStringList{u("Confirma a Eliminação da Morada?"), u("Não"), QStringLiteral("Sim")}));
        EXPECT_EQ(moradasDe(QStringLiteral("ClientesMoradas"), QStringLiteral("Cliente"), QStringLiteral("C1")).size(),
                  2);
    }
    // "Sim": the row goes, and the window opened for "T" shows the own record
    // and the "N" addresses, keeps its listings button hidden and passes "N" on.
    respondeAlerta(2);
    QString tipoPassado;
    // Queued before the address window opens, because cmdAdicionar raises it from inside the
    // handler. The kind passed on is read from the transport box: an enabled box means no fixed
    // kind, a disabled one means "T" if ticked and "N" if not.
    esperaManutencao("frmClientesMoradasADD", [&](Manutencao &f) {
        tipoPassado = f.findChild<QCheckBox *>(QStringLiteral("chkMoradaTransporte"))->isEnabled()
                          ? QString()
                          : (f.findChild<QCheckBox *>(QStringLiteral("chkMoradaTransporte"))->isChecked()
                                 ? QStringLiteral("T")
                                 : QStringLiteral("N"));
        clica(f, "cmdFechar");
    });
    abreClientes(QStringLiteral("C1"), QStringLiteral("T"), [&](Janela &j) {
        seleccionaNo(j.trvMoradas(), j.trvMoradas().findNodeKey(QStringLiteral("AC1002A2")));
        clica(j, "cmdEliminar");
        // Read in the same window straight after the deletion. Opened for "T", it listed 002
        // alone; now it lists 000 and 001.
        QStringList entradas;
        for (int i = 1; i <= j.trvMoradas().nodeCount(); ++i)
            if (j.trvMoradas().parentNode(i) == 0)
                entradas << j.trvMoradas().nodeTag(i);
        EXPECT_EQ(entradas, (QStringList{QStringLiteral("000"), QStringLiteral("001")}));
        // A fresh opening for "N" would show this button, but the switch after a deletion leaves
        // it as it was.
        EXPECT_FALSE(j.cmdListagens()->isVisible());
        EXPECT_EQ(j.caption(), QStringLiteral("Morada do Cliente [ Maria Lda ]"));
        clica(j, "cmdAdicionar");
        clica(j, "cmdFechar");
    });
    EXPECT_EQ(tipoPassado, QStringLiteral("N"));
    EXPECT_EQ(moradasDe(QStringLiteral("ClientesMoradas"), QStringLiteral("Cliente"), QStringLiteral("C1")),
              (QList<QStringList>{{QStringLiteral("001"), u("Armazém Norte"), QStringLiteral("N")}}));
    // The deletion replaced the kept "T" with "N", and that outlives the window.
    EXPECT_EQ(wd::records::frmClientesMoradas::estado().tipoMorada, QStringLiteral("N"));
}

TEST_F(JanelaMoradas, TheSupplierWindowAndItsOwnTexts)
{
    // A document that uses address 001, so the first attempt to delete it is refused.
    exec(u("insert into MovFornece (Tipo,Numero,Ano,Codigo,CodigoMorada) values ('VFA','1','2024','F1','001')"));
    QStringList vista;
    const QString escolhido = abreFornecedores(QStringLiteral("F1"), QString(), [&](Janela &j) {
        EXPECT_EQ(j.caption(), u("Morada do Fornecedor [ Fábrica Sul ]"));
        EXPECT_EQ(j.cmdFechar()->height(), wd::forms::twipsToPixels(450));
        vista = arvore(j.trvMoradas());
        // The supplier window has its own wording here; the customer's message points to the
        // customer record instead.
        prompts().expectMessage(QStringLiteral("Morada Reservada"), [](const wd::forms::Prompt &p) {
            EXPECT_EQ(p.text, u("Morada Reservada\rNão pode Alterar"));
            return vbOK;
        });
        // A3 is a detail line of the own record, which counts as reserved just like its entry.
        seleccionaNo(j.trvMoradas(), j.trvMoradas().findNodeKey(QStringLiteral("A3")));
        clica(j, "cmdAlterar");
        prompts().expectMessage(u("Não pode Eliminar! Registo já inserido em Movimentos."),
                                [](const wd::forms::Prompt &p) {
                                    // The queued text would also match a longer message. The exact
                                    // comparison makes sure that the supplier's has no table name
                                    // in brackets after it.
                                    EXPECT_EQ(p.text, u("Não pode Eliminar! Registo já inserido em Movimentos."));
                                    return vbOK;
                                });
        seleccionaNo(j.trvMoradas(), j.trvMoradas().findNodeKey(QStringLiteral("AF1001")));
        clica(j, "cmdEliminar");
        for (int i = 1; i <= j.trvMoradas().nodeCount(); ++i)
            j.trvMoradas().setExpanded(i, true);
        wd::test::saveScreenshot(j, QStringLiteral("frmForneceMoradas"));
        // AF1001 is still selected after the refused deletion, so the choice gives 001.
        clica(j, "cmdSelecionar");
    });
    EXPECT_EQ(escolhido, QStringLiteral("001"));
    EXPECT_EQ(vista.first(), u("AF1|Morada definida na Ficha do Fornecedor|000"));
    // The own record has its entry and seven detail lines, which makes 8, and AF1001 has its entry
    // and four, which makes 5.
    EXPECT_EQ(vista.size(), 8 + 5);
    // A receipt line shares the message; once unused the address goes.
    exec(u("delete from MovFornece"));
    // The receipt line and the listing below both use address 001. The receipt is checked first,
    // so its message comes at the first click.
    exec(u("insert into LinRec (CliFor,Terceiro,CodigoMorada) values ('F','F1','001')"));
    prompts().expectMessage(u("Não pode Eliminar! Registo já inserido em Movimentos."), vbOK);
    exec(u("insert into ForneceMoradasListagens (Fornecedor,CodigoListagem,CodigoMorada) values ('F1','001','001')"));
    abreFornecedores(QStringLiteral("F1"), QString(), [this](Janela &j) {
        seleccionaNo(j.trvMoradas(), j.trvMoradas().findNodeKey(QStringLiteral("AF1001")));
        clica(j, "cmdEliminar");
        // Removed while the window is open: the second click looks at the tables again and now
        // meets the listing.
        exec(u("delete from LinRec"));
        prompts().expectMessage(
            u("Não pode Eliminar! Registo já inserido em Movimentos. (Definição das Moradas nas Listagems)"), vbOK);
        clica(j, "cmdEliminar");
        exec(u("delete from ForneceMoradasListagens"));
        clica(j, "cmdFechar");
    });
    // The opening for "T" below raises no alert, so this "Sim" waits for the deletion in the
    // opening after it.
    respondeAlerta(2);
    abreFornecedores(QStringLiteral("F1"), QStringLiteral("T"), [](Janela &j) {
        EXPECT_EQ(j.trvMoradas().nodeCount(), 0) << "no transport addresses, no own record";
        EXPECT_FALSE(j.cmdListagens()->isVisible());
        clica(j, "cmdFechar");
    });
    abreFornecedores(QStringLiteral("F1"), QString(), [](Janela &j) {
        seleccionaNo(j.trvMoradas(), j.trvMoradas().findNodeKey(QStringLiteral("AF1001")));
        clica(j, "cmdEliminar");
        // findNodeKey gives 0 for a key that is not in the tree.
        EXPECT_EQ(j.trvMoradas().findNodeKey(QStringLiteral("AF1001")), 0);
        clica(j, "cmdFechar");
    });
    EXPECT_TRUE(moradasDe(QStringLiteral("ForneceMoradas"), QStringLiteral("Fornece"), QStringLiteral("F1")).isEmpty());
}

// The business rule the transport data dialog calls, through the lookups' hook.
TEST_F(JanelaMoradas, TheOtherAddressesRuleOpensTheRealWindow)
{
    // Routes kind "C" to the customer window and any other kind to the supplier window. The final
    // false means the window is not called from the record, which keeps the selection button
    // available.
    wd::gRavo().setMoradasTerceiro([](const QString &cliFor, const QString &terceiro, const QString &tipo) {
        return cliFor == QLatin1String("C") ? wd::lookups::ClientesMoradas_Carregar(terceiro, tipo, false)
                                            : wd::lookups::ForneceMoradas_Carregar(terceiro, tipo, false);
    });
    prompts().expectWindow(QStringLiteral("frmClientesMoradas"), [](QWidget &w) {
        auto &j = comoJanela<Janela>(w);
        // Asked for "T", the window begins with the transport address and not with the own record.
        EXPECT_EQ(arvore(j.trvMoradas()).first(), u("AC1002|Cais de Carga|002"));
        seleccionaNo(j.trvMoradas(), j.trvMoradas().findNodeKey(QStringLiteral("AC1002")));
        clica(j, "cmdSelecionar");
    });
    EXPECT_EQ(wd::gRavo().Ver_se_Existe_Outras_Moradas_STR(QStringLiteral("C"), QStringLiteral("C1"),
                                                          QStringLiteral("T")),
              QStringLiteral("002"));
    // Closed without a choice, the window itself gives an empty string, which the rule turns into
    // 000, the own record.
    prompts().expectWindowButton(QStringLiteral("frmClientesMoradas"), QStringLiteral("cmdFechar"));
    EXPECT_EQ(wd::gRavo().Ver_se_Existe_Outras_Moradas_STR(QStringLiteral("C"), QStringLiteral("C1"), QString()),
              QStringLiteral("000"));
    // No transport address of F1: no window.
    EXPECT_EQ(wd::gRavo().Ver_se_Existe_Outras_Moradas_STR(QStringLiteral("F"), QStringLiteral("F1"),
                                                          QStringLiteral("T")),
              QStringLiteral("000"));
    // Takes the hook away again so that it does not outlast this test.
    wd::gRavo().setMoradasTerceiro({});
}

} // namespace moradas_test
