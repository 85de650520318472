#pragma once

// The transport guide of an occurrence on the demo company: a guide type
// that touches nothing (GTS, next number 00000012), the demo's guide that
// moves stock (GTR), VAT codes, the technician's pole with its address, and
// occurrence 0000000001 of customer 0000000002 at its pole 00003, whose
// technician (00001) took two products out of his pole 00001 (one of them
// twice), removed one from the customer and took one that no longer exists.
// The guide is answered where it opens modally.

#include "lista_fixture.h"

#include "core/parameters/parametros_gerais.h"
#include "platform/forms/list_view.h"
#include "posting/procedimentos_lancamento.h"
#include "rules/ravo/ravo.h"
#include "service/guide/frm_mov_ocorrencias_guia_transp.h"
#include "support/screenshot.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTest>

#include <functional>
#include <ostream>

// Readable failures: the rows and the lists as text.
inline void PrintTo(const QStringList &lista, std::ostream *os)
{
    *os << '[' << lista.join(QStringLiteral(" | ")).toStdString() << ']';
}
inline void PrintTo(const QList<QStringList> &linhas, std::ostream *os)
{
    *os << '{';
    for (const QStringList &l : linhas)
        PrintTo(l, os), *os << ' ';
    *os << '}';
}
namespace wd {
inline void PrintTo(const Currency &valor, std::ostream *os) { *os << valor.toString().toStdString(); }
} // namespace wd

namespace guia_test {

using wd::service::FrmMovOcorrenciasGuiaTransp;

inline QString u(const char *t) { return QString::fromUtf8(t); }

// What a person does in the guide.
template <class T = QLineEdit> T *c(const FrmMovOcorrenciasGuiaTransp &f, const char *nome)
{
    T *w = f.control<T>(QString::fromLatin1(nome));
    EXPECT_NE(w, nullptr) << nome;
    return w;
}
inline wd::forms::ListView *lista(const FrmMovOcorrenciasGuiaTransp &f, const char *nome)
{
    return c<wd::forms::ListView>(f, nome);
}
// Types into a box after selecting what it holds, then Tab.
inline void escreve(QLineEdit *caixa, const QString &texto)
{
    wd::test::focusOn(caixa);
    caixa->selectAll();
    QTest::keyClick(caixa, Qt::Key_Delete);
    wd::test::typeText(caixa, texto);
    QTest::keyClick(caixa, Qt::Key_Tab);
    wd::test::settle(3);
}
inline void clica(QWidget *w)
{
    QTest::mouseClick(w, Qt::LeftButton);
    wd::test::settle(3);
}
// A click on the row's check box, where the style draws it.
inline void marca(wd::forms::ListView *l, int item)
{
    const QModelIndex i = l->model()->index(item - 1, 0);
    l->scrollTo(i);
    QStyleOptionViewItem opcao;
    opcao.initFrom(l);
    opcao.rect = l->visualRect(i);
    opcao.features |= QStyleOptionViewItem::HasCheckIndicator;
    const QRect caixa = l->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &opcao, l);
    QTest::mouseClick(l->viewport(), Qt::LeftButton, {}, caixa.center());
    wd::test::settle(3);
}
inline void marcaTodos(const FrmMovOcorrenciasGuiaTransp &f)
{
    wd::forms::ListView *l = lista(f, "lvwProdutos");
    for (int i = 1; i <= l->itemCount(); ++i)
        marca(l, i);
}
inline QStringList coluna(const wd::forms::ListView *l, const char *campo)
{
    QStringList out;
    for (int i = 1; i <= l->itemCount(); ++i)
        out << wd::gRavo().lvw_GetValue(*const_cast<wd::forms::ListView *>(l), i, QString::fromLatin1(campo));
    return out;
}
// The type, the date and every product, as a person fills the guide.
inline void preenche(const FrmMovOcorrenciasGuiaTransp &f, const QString &data = QStringLiteral("05-03-2024"))
{
    escreve(c(f, "txtTipo"), QStringLiteral("GTS"));
    escreve(c(f, "txtData"), data);
    marcaTodos(f);
}
inline void processa(const FrmMovOcorrenciasGuiaTransp &f) { clica(c<QPushButton>(f, "cmdProcessarImprimir")); }


class GuiaTransporteTest : public wd::test::ListaTabelaTest {
protected:
    void SetUp() override
    {
        ListaTabelaTest::SetUp();
        wd::parametrosGerais().gArmazem = QStringLiteral("001");
        wd::parametrosGerais().gCambioDefeito = QStringLiteral("EUR");
        wd::parametrosGerais().gCasasDecimais = 2;
        exec(u("insert into TabTipoMov (Codigo,Descricao,Modulo,AfectaCli,AfectaFor,AfectaStk,AfectaCaixa,AfectaBan,"
               "AfectaIVA,TipoMovClassifica,Recibo,GuiaTransp,UltNumero,IncrementaMes,ControloHash,ImpDoc,Situacao) "
               "values ('GTS','Guia de Serviço','FC','NA','NA','NA','NA','NA','NA','GT',0,1,'00000011',0,1,'GTS1','')"));
        exec(u("insert into TabIva (Codigo,Descricao,Taxa) values ('1','Normal',23),('2','Intermédia',13)"));
        exec(u("insert into PDocumentos (Codigo,Nome,MainTable) values ('GTS1','Guia de serviço','MovCliente')"));
        exec(u("update TabPolos set Morada='Rua do Pólo, 5',CodPostal='4000-100',Localidade='Porto',Pais='PT' "
               "where Codigo='00001'"));
        exec(u("update TabPolos set Morada='Avenida do Hotel',CodPostal='1000-200',Localidade='Lisboa',Pais='PT' "
               "where Codigo='00003'"));
        ocorrencia("0000000001", "00001");
        for (const char *produto : {"ASP-001", "ASP-001", "FIL-003", "XXX-999"})
            instala("0000000001", produto);
        // Removed from the customer: leaves the customer's pole.
        ledger("0000000001", "S+", "00003", "BOM-002");
        ledger("0000000001", "E+", "00001", "BOM-002");
    }
    void TearDown() override
    {
        wd::parametrosGerais() = wd::ParametrosGerais();
        ListaTabelaTest::TearDown();
    }

    // The engine's procedures and triggers behind the real line posting.
    void registaLancamentoReal()
    {
        wd::test::registaProcedimentosLancamento(engine());
    }

    static void ocorrencia(const char *numero, const char *tecnico, const char *cliente = "0000000002",
                           const char *polo = "00003")
    {
        exec(u("insert into MovOcorrencias (NumProcesso,DataRegisto,HoraRegisto,Cliente,Polo,Ocorrencia,Tecnico,"
               "PoloIntervencao,Utilizador) values ('%1','2024-03-05','09:00','%2','%3','00001','%4','00001','01')")
                 .arg(u(numero), u(cliente), u(polo), u(tecnico)));
    }
    static void ledger(const char *numero, const char *movimento, const char *polo, const char *produto)
    {
        exec(u("insert into MovAluguerProdutos (NumProcesso,Data,Hora,Movimento,Estado,Sinal,Quantidade,Polo,Produto,"
               "Utilizador) values ('%1','2024-03-05','10:00','%2','P',%3,1,'%4','%5','01')")
                 .arg(u(numero), u(movimento), QString::number(QString::fromLatin1(movimento).startsWith(u'E') ? 1 : -1),
                      u(polo), u(produto)));
    }
    // An installation: out of the technician's pole 00001, into the customer's 00003.
    static void instala(const char *numero, const char *produto)
    {
        ledger(numero, "S+", "00001", produto);
        ledger(numero, "E+", "00003", produto);
    }
    static void documentoProcessado(const char *numero, const char *tipo, const char *doc, const char *data,
                                    const char *codigoAT)
    {
        exec(u("insert into MovOcorrenciasGTR (NumProcesso,Tipo,Numero,Data) values ('%1','%2','%3','%4')")
                 .arg(u(numero), u(tipo), u(doc), u(data)));
        if (codigoAT)
            exec(u("insert into MovCliente (Tipo,Numero,Ano,Data,Codigo,ATDocCodeID,HashControl) values "
                   "('%1','%2','%3','%4','0000000002',%5,1)")
                     .arg(u(tipo), u(doc), u(data).left(4), u(data),
                          *codigoAT ? u("'%1'").arg(u(codigoAT)) : u("NULL")));
    }

    // Opens the guide as the occurrence list does; `pessoa` acts in it and
    // leaves it closed or hidden.
    void abreGuia(const QString &numero, const std::function<void(FrmMovOcorrenciasGuiaTransp &)> &pessoa)
    {
        prompts().expectWindow(QString::fromLatin1(FrmMovOcorrenciasGuiaTransp::FormName), [pessoa](QWidget &w) {
            auto *f = dynamic_cast<FrmMovOcorrenciasGuiaTransp *>(&w);
            ASSERT_NE(f, nullptr);
            settle();
            pessoa(*f);
        });
        FrmMovOcorrenciasGuiaTransp::Abrir(numero);
        settle();
    }

    // A person's click, beside the base's click on a named button.
    using ListaTabelaTest::clica;
    static void clica(QWidget *w) { guia_test::clica(w); }

    // The message boxes said so far, by their text (the guide's own window is no message).
    QStringList mensagens()
    {
        QStringList out;
        for (const auto &r : prompts().records())
            if (r.kind == wd::forms::Prompt::Kind::Message)
                out << r.text;
        return out;
    }

    static long conta(const QString &tabela)
    {
        return rows(QStringLiteral("select count(*) from ") + tabela).value(0).value(0).toLong();
    }
    // Nothing of a posting is left: no line, header or link, the lock as it was.
    static void nadaFicou()
    {
        EXPECT_EQ(conta(QStringLiteral("MovProduto")), 0);
        EXPECT_EQ(conta(QStringLiteral("MovCliente where Tipo='GTS'")), 0);
        EXPECT_EQ(conta(QStringLiteral("MovOcorrenciasGTR")), 0);
        EXPECT_EQ(rows(QStringLiteral("select tmp from lockfaccli")), (QList<QStringList>{{QStringLiteral("0")}}));
        EXPECT_EQ(rows(QStringLiteral("select UltNumero from TabTipoMov where Codigo='GTS'")),
                  (QList<QStringList>{{QStringLiteral("00000011")}}));
        EXPECT_TRUE(wd::gUltimaMensagemErro().isEmpty());
    }
};

} // namespace guia_test
