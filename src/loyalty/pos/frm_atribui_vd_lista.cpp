#include "loyalty/pos/frm_atribui_vd.h"

#include "core/ediv/ediv.h"
#include "core/errors/error_reporter.h"
#include "core/session/session_state.h"
#include "loyalty/pos/opcoes_atribui_vd.h"
#include "loyalty/vouchers/regras_vales.h"
#include "platform/forms/list_view.h"
#include "platform/forms/mouse_pointer.h"
#include "platform/forms/run_time.h"
#include "rules/ravo/ravo.h"
#include "rules/ravo/ravo_pricing_reads.h"

#include <QHash>
#include <QLineEdit>

namespace wd::loyalty {

using namespace ravo_pricing;

namespace {

const char *const kColunasVendas = "Nº Registo,0/Data,1000,,DATA/Número,950/Tipo,650,C/Total Doc.,1100,D,VALOR/"
                             "Descrição do Cliente,3500/Contribuinte,1200/Cód. Cliente,1200/Utilizador,500,C/";

} // namespace

// The candidates' conditions from the saved options and the boxes; the
// typed values are bound.
struct frmAtribui_VD::Consulta {
    QString condicao;
    QStringList chaves;
};

frmAtribui_VD::Consulta frmAtribui_VD::condicoes() const
{
    Consulta c;
    const pos::OpcoesAtribuiVD opcoes = pos::leOpcoes(gConnEmpresa(), true);
    c.condicao = opcoes.considera_NA ? QStringLiteral("(Afecta='S+' or Afecta='NA')") : QStringLiteral("Afecta='S+'");
    if (opcoes.considera_Cliente) {
        c.condicao += QStringLiteral(" and Codigo=?");
        c.chaves << m_cliente;
    }
    if (opcoes.considera_Contribuinte) {
        c.condicao += QStringLiteral(" and Contribuinte=?");
        c.chaves << m_contribuinte;
    }
    // The name from its first character, a star for any run of characters.
    const QString nome = Ravo::Tirar_Letras_e_Substituir_str(txtCliente->text(), QStringLiteral("*"), QStringLiteral("%"));
    if (!nome.isEmpty()) {
        c.condicao += QStringLiteral(" and Descricao like ?");
        c.chaves << nome + u'%';
    }
    if (!txtNumeroVD->text().trimmed().isEmpty()) {
        c.condicao += QStringLiteral(" and Numero=?");
        c.chaves << txtNumeroVD->text();
    }
    return c;
}

// The return's total, the least a listed sale may have; 0 when the return
// is not found.
Currency frmAtribui_VD::totalDaDevolucao() const
{
    const std::optional<Row> devolucao =
        linha(gConnEmpresa(),
              QStringLiteral("Select TotalDoc from MovCliente With (NoLock) where Tipo=? and Numero=? and Data=?"),
              {m_tipo, m_numero, m_pdata});
    return devolucao ? dinheiro(devolucao->front()) : Currency();
}

// The dates and totals as shown, each distinct one formatted once: a long
// list repeats them.
struct frmAtribui_VD::TextosVenda {
    QHash<QString, QString> datas;
    QHash<qint64, QString> totais;

    QString data(const QString &guardada)
    {
        if (guardada.isEmpty())
            return {};
        auto found = datas.constFind(guardada);
        if (found == datas.cend())
            found = datas.insert(guardada, gEDiv().GData(guardada));
        return *found;
    }
    QString total(Currency valor)
    {
        auto found = totais.constFind(valor.scaled());
        if (found == totais.cend())
            found = totais.insert(valor.scaled(), vales::montante(valor));
        return *found;
    }
};

void frmAtribui_VD::adicionaVenda(const Row &venda, TextosVenda &textos)
{
    const int i = lvwVD->addItem(texto(venda[0]));
    lvwVD->setSubItem(i, 1, textos.data(texto(venda[6])));
    lvwVD->setSubItem(i, 2, texto(venda[5]));
    lvwVD->setSubItem(i, 3, texto(venda[4]));
    lvwVD->setSubItem(i, 4, venda[8].isNull() ? QString() : textos.total(dinheiro(venda[8])));
    lvwVD->setSubItem(i, 5, texto(venda[2]));
    lvwVD->setSubItem(i, 6, texto(venda[3]));
    lvwVD->setSubItem(i, 7, texto(venda[1]));
    lvwVD->setSubItem(i, 8, texto(venda[7]));
}

void frmAtribui_VD::CarregarDocs()
{
    try {
        const Consulta consulta = condicoes();
        gRavo().Cria_lvwLISTA(*lvwVD, QString::fromUtf8(kColunasVendas));
        forms::doEvents();
        forms::setMousePointer(forms::MousePointer::Hourglass);
        forms::doEvents();
        const Currency minimo = totalDaDevolucao();
        // A sale already linked to a return is never offered, refunded or not.
        const QList<Row> vendas = linhas(
            gConnEmpresa(),
            QStringLiteral("Select NumRegisto,Codigo,Descricao,Contribuinte,Tipo,Numero,Data,Utilizador,TotalDoc "
                           "from MovCliente With (NoLock) where ")
                + consulta.condicao + QStringLiteral(" and TotalDoc>=") + minimo.toString()
                + QStringLiteral(" and not exists (Select NumRegisto from Atribui_VD where "
                                 "Atribui_VD.VD_Tipo=MovCliente.Tipo and Atribui_VD.VD_Numero=MovCliente.Numero and "
                                 "Atribui_VD.VD_Data=MovCliente.Data) order by Data,Numero,Tipo"),
            consulta.chaves);
        TextosVenda textos;
        for (const Row &venda : vendas)
            adicionaVenda(venda, textos);
        // The filling sorts the list on its sort key, which would put the rows in
        // the text order of their record numbers: no column is the key until the
        // user clicks one, and the rows keep the query's order.
        lvwVD->setSortKey(lvwVD->columnHeaderCount());
        gRavo().Carrega_Lista_CamposESPCIAL(*lvwVD, 0);
        alargaColunas(*lvwVD);
        forms::setMousePointer(forms::MousePointer::Default);
    } catch (const std::exception &e) {
        forms::setMousePointer(forms::MousePointer::Default);
        Erros(e, caption(), QStringLiteral("Carregar Documentos"));
    }
    try {
        forms::doEvents();
        lvwVD->setFocus();
    } catch (const std::exception &) {
    }
}

} // namespace wd::loyalty
