// Every member of the core tables through an entry form: a code typed and
// the box left, an unknown code and its message, a row chosen in the grid.

#include "lookup_fixture.h"

#include "platform/forms/constants.h"

#include <gtest/gtest.h>

namespace pesquisa_membros_test {

using wd::test::FormularioPesquisa;
using wd::test::GrelhaVista;
using wd::ui::WPesquisaNOVA;
using Membro = FormularioPesquisa::Membro;

// Describes one lookup case: what goes into the database, what is typed, what box and label must
// then hold, and the code that must be refused with its message. Entries are positional, so grelha
// stands last, where an entry may leave it out.
struct Caso {
    const char *membro;
    // Goes to exec as a single string, even where it holds two statements, as for
    // ProdutosLigacoes. Its first character is read to see if there is anything to run, so it must
    // not be null.
    const char *linhas;       // the fixture's insert
    Membro chama;
    // Raw input, before the member tidies it: eur has to come back as EUR for Cambios, and 123 as
    // 0000000123 for Encomendas.
    const char *escrito;
    // Also what the box must hold after a row is picked in the grid, so typing and browsing have
    // to end in the same code and label.
    const char *caixa;        // the box and the label after leaving the box
    // Contas_Banc is given no label, so its entry expects the form's label to stay empty.
    const char *etiqueta;
    // Some of these lie close to a valid code on purpose: PagaComo has 1 and must refuse 01, so
    // its codes are not padded, while Bancos turns 1 into 01. TabPostal has 4000-001 and must
    // refuse the bare 4000.
    const char *desconhecido;
    // Some members quote the code in the message, and then it appears in its tidied form: ' es '
    // for TabPais gives (ES), trimmed and in capitals, and xyz for TipoMov gives ( XYZ ) after a
    // carriage return.
    const char *mensagem;     // its not-found message
    // Set to false by ClientesMoradas and FornecedoresMoradas, which therefore skip the grid step;
    // their _LISTA counterparts keep the default and do browse.
    bool grelha = true;       // "..." opens the search grid (tree mode opens the address window)
};

wd::lookups::PesquisaTabelas &pt() { return wd::lookups::gPesquisaTabelas(); }

// The plain members, by their pointer.
using Simples = void (wd::lookups::PesquisaTabelas::*)(QWidget *, QWidget *, wd::lookups::PesquisaTabelas::MostraBrowse,
                                                        wd::lookups::PesquisaTabelas::SqlAdicional, const QString &);
// Turns a pointer to a plain member into the callable the form expects, which saves a lambda per
// entry. Members with another parameter list, such as IVA with its rate or Encomendas with its
// extra argument, do not fit Simples and have their own lambda in casos().
Membro simples(Simples m)
{
    // m is copied into the lambda because the callable outlives this call. The parentheses around
    // pt().*m are required: the call operator binds tighter than .*, so the line would not compile
    // without them.
    return [m](QLineEdit &t, QLabel &l, bool &b, QString &s) { (pt().*m)(&t, &l, b, s, QString()); };
}

using P = wd::lookups::PesquisaTabelas;

// Rows a member shares with an earlier one are inserted once, by the first.
QList<Caso> casos(QLabel &vornak, wd::Currency &taxa)
{
    // The order carries data. ProdutosLigacoes expects the label of the P1 that Produtos inserted,
    // ClientesVornak updates the C1 from Clientes, and each _LISTA entry reads the address its
    // neighbour added. Moving one of these ahead of its source leaves it without its row. P2 does
    // exist in Produtos, yet ProdutosLigacoes must refuse it, as Composicao has it as a component
    // of P1 and not as a product with components.
    return {
        {"Documentos", "insert into PDocumentos (Codigo,Nome) values ('01','Factura')", simples(&P::Documentos), "1",
         "01", "Factura", "9", "Tipo de Documento inexistente ou não se aplica a esta situação"},
        {"Cambios", "insert into Cambios (Codigo,Abreviatura) values ('EUR','Euro')", simples(&P::Cambios), "eur", "EUR",
         "Euro", "XYZ", "Câmbio Inexistente"},
        {"Produtos", "insert into Produtos (Codigo,Descricao) values ('P1','Parafuso')",
         [](QLineEdit &t, QLabel &l, bool &b, QString &s) { pt().Produtos(&t, &l, b, s); }, "p1", "P1", "Parafuso", "P9",
         "Produto Inexistente ou não pode ser movimentado nesta Opção"},
        {"ProdutosLigacoes",
         "insert into Produtos (Codigo,Descricao) values ('P2','Porca'); "
         "insert into Composicao (Produto,Componente) values ('P1','P2')",
         [](QLineEdit &t, QLabel &l, bool &b, QString &s) { pt().ProdutosLigacoes(&t, &l, b, s); }, "P1", "P1",
         "Parafuso", "P2", "Produto Inexistente (Ligações)"},
        {"IVA", "insert into TabIva (Codigo,Descricao,Taxa) values ('06','Reduzida',6)",
         [&taxa](QLineEdit &t, QLabel &l, bool &b, QString &s) { pt().IVA(&t, &l, taxa, b, s); }, "6", "06", "Reduzida", "99",
         "IVA Inexistente ou não pertence ao Movimento"},
        {"Etiquetas_Assinaturas", "insert into SelkitTabEtiquetas (Codigo,Descricao) values ('001','Assinatura')",
         simples(&P::Etiquetas_Assinaturas), "1", "001", "Assinatura", "2", "Etiqueta Inexistente"},
        {"Etiquetas", "insert into Etiquetas (Codigo,Descricao) values ('E1','Etiqueta')", simples(&P::Etiquetas), "E1",
         "E1", "Etiqueta", "1", "Etiqueta Inexistente"},
        {"EtiquetasV2", "insert into Etiq (Codigo,Descricao) values ('002','Segunda')", simples(&P::EtiquetasV2), "2",
         "002", "Segunda", "3", "Etiqueta Inexistente (v2)"},
        {"Situacoes", "insert into TabSituacao (Codigo,Descricao,Movimenta) values ('A','Activo',1)",
         [](QLineEdit &t, QLabel &l, bool &b, QString &s) { pt().Situacoes(&t, &l, b, s); }, "a", "A", "Activo", "Z",
         "Situação Inexistente"},
        {"PRV_SituacoesDocumentos", "insert into PRVTabSituacoes (Codigo,Descricao) values ('F','Fechado')",
         simples(&P::PRV_SituacoesDocumentos), "F", "F", "Fechado", "X", "Situação de Documentos Inexistente"},
        {"Expedicao_Selkit", "insert into SelkitTabModoExpedicao (Codigo,Descricao) values ('003','Correio')",
         simples(&P::Expedicao_Selkit), "3", "003", "Correio", "4", "Modo de Expedição Inexistente"},
        {"Expedicoes", "insert into TabExpedicoes (Codigo,Descricao) values ('004','Transportadora')",
         simples(&P::Expedicoes), "4", "004", "Transportadora", "5", "Expedição Inexistente"},
        {"Clientes", "insert into Clientes (Codigo,Descricao) values ('C1','Cliente Um')",
         [](QLineEdit &t, QLabel &l, bool &b, QString &s) { pt().Clientes(&t, &l, b, s); }, "c1", "C1", "Cliente Um",
         "C9", "Cliente Inexistente ou não pode Movimentar nesta Opção!"},
        {"ClientesVornak", "update Clientes set NumVornak='77' where Codigo='C1'",
         [&vornak](QLineEdit &t, QLabel &l, bool &b, QString &s) { pt().ClientesVornak(&t, &l, &vornak, b, s); }, "C1",
         "C1", "Cliente Um", "C9", "Cliente Inexistente ou não pode Movimentar nesta Opção!"},
        {"Fornecedores", "insert into Fornece (Codigo,Descricao) values ('F1','Fornecedor Um')",
         [](QLineEdit &t, QLabel &l, bool &b, QString &s) { pt().Fornecedores(&t, &l, b, s); }, "F1", "F1",
         "Fornecedor Um", "F9", "Fornecedor Inexistente ou não pode Movimentar nestas Condições!"},
        {"ClientesMoradas", "insert into ClientesMoradas (Cliente,Codigo,Descricao) values ('C1','007','Armazém')",
         [](QLineEdit &t, QLabel &l, bool &b, QString &s) { pt().ClientesMoradas(QStringLiteral("C1"), &t, &l, b, s); },
         "7", "007", "Armazém", "8", "Morada Inexistente para este Cliente", false},
        {"ClientesMoradas_LISTA", "",
         [](QLineEdit &t, QLabel &l, bool &b, QString &s) {
             // The client is fixed at C1, the owner of address 007 inserted by the ClientesMoradas
             // entry. A typed 7 is padded to 007 and must find that row.
             pt().ClientesMoradas_LISTA(QStringLiteral("C1"), &t, &l, b, s);
         },
         "7", "007", "Armazém", "8", "Morada Inexistente"},
        {"FornecedoresMoradas", "insert into ForneceMoradas (Fornece,Codigo,Descricao) values ('F1','007','Oficina')",
         [](QLineEdit &t, QLabel &l, bool &b, QString &s) {
             pt().FornecedoresMoradas(QStringLiteral("F1"), &t, &l, b, s);
         },
         "7", "007", "Oficina", "8", "Morada Inexistente para este Fornecedor", false},
        {"FornecedoresMoradas_LISTA", "",
         [](QLineEdit &t, QLabel &l, bool &b, QString &s) {
             pt().FornecedoresMoradas_LISTA(QStringLiteral("F1"), &t, &l, b, s);
         },
         "7", "007", "Oficina", "8", "Morada Inexistente"},
        {"TipoMov", "insert into TabTipoMov (Codigo,Descricao) values ('FAC','Factura')",
         [](QLineEdit &t, QLabel &l, bool &b, QString &s) { pt().TipoMov(&t, &l, nullptr, b, s); }, "fac", "FAC",
         "Factura", "xyz", "Tipo de Movimento Inexistente ou não pertence a estas condições\r( XYZ )"},
        {"Tipo_Borvan", "insert into BorvanTipos (Codigo,Descricao) values ('BL','Conhecimento')",
         simples(&P::Tipo_Borvan), "bl", "BL", "Conhecimento", "ZZ", "Tipo de Movimento Inexistente"},
        {"PagaComo", "insert into PagaComo (Codigo,Descricao) values ('1','Numerário')", simples(&P::PagaComo), "1", "1",
         "Numerário", "01", "Forma de Pagamento Inexistente"},
        {"Bancos", "insert into Bancos (Codigo,Descricao) values ('01','Banco Um')", simples(&P::Bancos), "1", "01",
         "Banco Um", "2", "Banco Inexistente"},
        {"TiposContasBancarias", "insert into TabTipBanConta (Codigo,Descricao) values ('DO','Depósitos à Ordem')",
         simples(&P::TiposContasBancarias), "do", "DO", "Depósitos à Ordem", "1", "Tipo de Conta Bancária Inexistente"},
        {"Contas_Banc",
         "insert into ContaBan (Conta,Banco,Descricao) values ('123','01','À ordem')",
         [](QLineEdit &t, QLabel &, bool &b, QString &s) { pt().Contas_Banc(QString(), &t, b, s); }, "123", "123", "",
         "999", "Conta Inexistente para o Banco seleccionado"},
        {"Vendedores", "insert into TabVendedor (Codigo,Descricao) values ('01','Vendedor Um')",
         [](QLineEdit &t, QLabel &l, bool &b, QString &s) { pt().Vendedores(&t, &l, b, s); }, "1", "01", "Vendedor Um",
         "2", "Vendedor Inexistente"},
        {"Bombas", "insert into TabBombas (Codigo,Descricao) values ('02','Bomba Dois')", simples(&P::Bombas), "2", "02",
         "Bomba Dois", "3", "Bomba Inexistente"},
        {"Cobrador", "insert into TabCobradores (Codigo,Descricao) values ('03','Cobrador Três')", simples(&P::Cobrador),
         "3", "03", "Cobrador Três", "4", "Cobrador Inexistente"},
        {"TabPostal", "insert into TabPostal (Codigo,Descricao,Rua) values ('4000-001','Porto','Rua das Flores')",
         simples(&P::TabPostal), "4000-001", "4000-001", "Porto", "4000", "Código Postal Inexistente (4000)"},
        {"TabPais", "insert into TabPais (Codigo,Descricao) values ('PT','Portugal')", simples(&P::TabPais), "pt", "PT",
         "Portugal", " es ", "Código de País Inexistente (ES)"},
        {"EDI_LocalEntrega", "insert into EDI_ClientesMoradas (Codigo_EAN,Descricao) values ('5601234567890','Loja')",
         simples(&P::EDI_LocalEntrega), "5601234567890", "5601234567890", "Loja", "x1", "Local de Entrega Inexistente (X1)"},
        {"GrupoProdutos", "insert into TabGrupoPro (Codigo,Descricao) values ('007','Ferragens')",
         simples(&P::GrupoProdutos), "7", "007", "Ferragens", "8", "Grupo de Produtos Inexistente"},
        {"GrupoClientes", "insert into TabGrupoCli (Codigo,Descricao) values ('007','Revenda')", simples(&P::GrupoClientes),
         "7", "007", "Revenda", "8", "Grupo de Clientes Inexistente"},
        {"GrupoFornecedores", "insert into TabGrupoFor (Codigo,Descricao) values ('007','Nacionais')",
         simples(&P::GrupoFornecedores), "7", "007", "Nacionais", "8", "Grupo de Fornecedores Inexistente"},
        {"FamiliaProdutos", "insert into TabFamPro (Codigo,Descricao) values ('007','Parafusos')",
         simples(&P::FamiliaProdutos), "7", "007", "Parafusos", "8", "Família de Produtos Inexistente"},
        {"FamiliaClientes", "insert into TabFamCli (Codigo,Descricao) values ('007','Lojas')",
         simples(&P::FamiliaClientes), "7", "007", "Lojas", "8", "Família de Clientes Inexistente"},
        {"FamiliaFornecedores", "insert into TabFamFor (Codigo,Descricao) values ('007','Fábricas')",
         simples(&P::FamiliaFornecedores), "7", "007", "Fábricas", "8", "Família de fornecedores Inexistente"},
        {"SubFamiliaProdutos", "insert into TabSubFamPro (Codigo,Descricao) values ('007','Inox')",
         simples(&P::SubFamiliaProdutos), "7", "007", "Inox", "8", "Subfamília de Produtos Inexistente"},
        {"SubFamiliaClientes", "insert into TabSubFamCli (Codigo,Descricao) values ('007','Norte')",
         simples(&P::SubFamiliaClientes), "7", "007", "Norte", "8", "Subfamília de Clientes Inexistente"},
        {"SubFamiliaFornecedores", "insert into TabSubFamFor (Codigo,Descricao) values ('007','Sul')",
         simples(&P::SubFamiliaFornecedores), "7", "007", "Sul", "8", "Subfamília de Fornecedores Inexistente"},
        {"Encomendas", "insert into CliMovEnc (NumEnc,Descricao,Situacao) values ('0000000123','Cliente Um','A')",
         [](QLineEdit &t, QLabel &l, bool &b, QString &s) {
             pt().Encomendas(&t, &l, b, s, QString(), QStringLiteral("C"));
         },
         "123", "0000000123", "Cliente Um", "124", "Encomenda Inexistente"},
        {"Unidades", "insert into TabUnidades (Codigo,Descricao) values ('KG','Quilograma')", simples(&P::Unidades), "kg",
         "KG", "Quilograma", "g", "Unidade Inexistente"},
        {"OutUnidades", "insert into OutUnidades (Codigo,Descricao) values ('CX','Caixa')",
         [](QLineEdit &t, QLabel &l, bool &b, QString &s) { pt().OutUnidades(&t, &l, b, s, QString(), 12); }, "cx", "CX",
         "Caixa", "u", "Outra Unidade Inexistente"},
    };
}

class MembrosPesquisa : public wd::test::LookupTest {};

// Walks the list once and checks typing, refusal and, where there is a grid, browsing. Rows pile
// up across the loop while forms and recorded messages are cleared after each pass, so a case sees
// earlier data but not an earlier form.
TEST_F(MembrosPesquisa, EveryMemberFindsItsRowRefusesAnUnknownCodeAndBrowses)
{
    QLabel vornak;
    wd::Currency taxa;
    const QList<Caso> todos = casos(vornak, taxa);
    // Pins the size of the list, so an entry lost by accident is reported. Being an EXPECT, it
    // lets the loop run all the same.
    EXPECT_EQ(todos.size(), 43) << "the 45 members but Produtos_Equivalentes and IVAtaxa_cur, which are no lookups";
    int grelhas = 0;
    for (const Caso &c : todos) {
        // Names the member in failures reported from inside the helpers as well, where the source
        // line alone would not tell which case was running.
        SCOPED_TRACE(c.membro);
        if (*c.linhas)
            exec(QString::fromUtf8(c.linhas));
        FormularioPesquisa &f = formulario(c.chama);
        ASSERT_NO_FATAL_FAILURE(aceitaERecusa(f, c.escrito, c.caixa, c.etiqueta, c.mensagem, c.desconhecido));

        if (c.grelha) {
            GrelhaVista vista;
            // Prepared here and triggered by the next line. The callback receives the opened grid
            // and takes row 1; vista notes that it opened and has to live until the checks below
            // have read it.
            esperaGrelha(vista, [](WPesquisaNOVA &g) { escolhe(g, 1); });
            escreveEProcura(f, QString());
            EXPECT_TRUE(vista.aberta);
            grelhas += vista.aberta;
            EXPECT_EQ(f.txtCodigo->text(), QString::fromUtf8(c.caixa));
            EXPECT_EQ(f.lblCodigo->text(), QString::fromUtf8(c.etiqueta));
        }
        wd::forms::FormRegistry::instance().clear();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        prompts().clear();
    }
    // The 43 entries less the two with grelha set to false. This also catches an entry newly
    // switched to false, which the checks inside the loop would pass over.
    EXPECT_EQ(grelhas, 41);
    // Written by the ClientesVornak case, whose update sets NumVornak to 77 for C1. The label
    // belongs to the test and not to a form, so clearing the forms leaves its text in place.
    EXPECT_EQ(vornak.text(), QStringLiteral("77"));
}

} // namespace pesquisa_membros_test
