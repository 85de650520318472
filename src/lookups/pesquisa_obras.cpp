#include "core/lookup/field_lookup.h"
#include "core/session/session_state.h"
#include "lookups/lookup_engine.h"
#include "lookups/pesquisa_tabelas.h"
#include "platform/db/ado/recordset.h"
#include "platform/db/sql_quote.h"
#include "platform/forms/constants.h"
#include "platform/forms/prompt_service.h"
#include "platform/runtime/format.h"

namespace wd::lookups {

namespace pesquisa_obras {

// A code table of the works: one blank before "With" and "Where".
DefinicaoPesquisa tabela(const char *nome, PreparacaoCodigo preparacao, const char *mensagem)
{
    return tabelaDeCodigos(QString::fromLatin1(nome), QStringLiteral(" "), std::move(preparacao),
                           QString::fromUtf8(mensagem));
}

DefinicaoPesquisa orcamentos()
{
    DefinicaoPesquisa d;
    d.tabela = QStringLiteral("MovOrcamento");
    d.colunaCodigo = d.colunaCondicao = d.campoCodigo = d.campoDefeito = QStringLiteral("NumeroDoc");
    d.colunaDescricao = QStringLiteral("AnoDoc"); // the year box stands for the label
    d.elementoDescricao = 3;
    d.campoBarra = QStringLiteral("ClienteDescricao");
    d.colunasLista = QStringLiteral("Nº Documento,1200/Descrição do Cliente,6000/Ano Doc.,1000,C/");
    d.selectGrelha = QStringLiteral("Select NumeroDoc,ClienteDescricao,AnoDoc from MovOrcamento  With (NoLock) ");
    d.validacao = QStringLiteral("Select NumeroDoc,ClienteDescricao,AnoDoc from MovOrcamento  Where NumRegisto>0 ");
    d.ordemValidacao = QStringLiteral(" order by NumeroDoc ASC,AnoDoc DESC");
    d.campos = camposPesquisa(
        {{"NumeroDoc", "Nº Documento"}, {"ClienteDescricao", "Descrição do Cliente"}, {"AnoDoc", "Ano Doc."}});
    d.preparacao = zerar(8);
    d.mensagem = QStringLiteral("Orçamento Inexistente");
    return d;
}

DefinicaoPesquisa maquinas()
{
    DefinicaoPesquisa d = tabela("TabMaquinas", comoEscrito(true, true), "Máquina Inexistente");
    d.colunasLista = QStringLiteral("Código,1200/Descrição,6000/Ano,1000/");
    d.selectGrelha = QStringLiteral("Select Codigo,Descricao,Ano from TabMaquinas With (NoLock) ");
    d.validacao = QStringLiteral("Select Codigo,Descricao,Ano from TabMaquinas Where NumRegisto>0 ");
    d.campos = camposPesquisa({{"Codigo", "Código"}, {"Descricao", "Descrição"}, {"Ano", "Ano"}});
    return d;
}

DefinicaoPesquisa obras()
{
    DefinicaoPesquisa d = tabela("Obras", zerar(10), "Obra Inexistente ou não pode ser aplicada nesta situação");
    d.colunaCodigo = d.colunaCondicao = d.campoCodigo = d.campoDefeito = QStringLiteral("NumObra");
    d.colunasLista = QStringLiteral("Nº Obra,1200/Descrição,3300/Cliente,2000/Nº Série,700/Dt Encerramento,1000,C,Data/");
    d.selectGrelha = QStringLiteral("Select NumObra,Descricao,DesCliente,DataFim,Serie from Obras With (NoLock) ");
    d.validacao = QStringLiteral("Select NumObra,Descricao from Obras Where NumRegisto>0 ");
    d.campos = camposPesquisa(
        {{"NumObra", "Nº Obra"}, {"Descricao", "Descrição"}, {"DesCliente", "Cliente"}, {"Serie", "Série"}, {"DataFim", ""}});
    return d;
}

// The customer's name comes from the join as MClienteDescricao: the
// "Cliente" row searches Clientes.Descricao and lists that column.
DefinicaoPesquisa obrasContratos()
{
    DefinicaoPesquisa d = tabela("ObrContratos", zerar(10), "Contrato Inexistente ou não pode ser aplicado nesta situação");
    d.colunaCodigo = d.colunaCondicao = d.campoCodigo = d.campoDefeito = QStringLiteral("NumContrato");
    d.prefixoOrdem = QStringLiteral("ObrContratos.");
    d.colunasLista = QStringLiteral("Nº Contrato,1200/Descrição,3000/Cliente,2000/Dt Inicial,1000,C/Dt Final,1000,C,Data/");
    d.selectGrelha = QStringLiteral(
        "Select ObrContratos.NumContrato,ObrContratos.Descricao,ObrContratos.DataInicial,ObrContratos.DataFinal,"
        "MClienteDescricao=Clientes.Descricao from ObrContratos With (NoLock) inner join Clientes on "
        "Clientes.Codigo=ObrContratos.Cliente ");
    d.validacao = QStringLiteral("Select NumContrato,Descricao from ObrContratos Where NumRegisto>0 ");
    d.campos = camposPesquisa({{"ObrContratos.NumContrato", "Nº Contrato"}, {"ObrContratos.Descricao", "Descrição"}});
    d.campos << QStringList{QStringLiteral("Clientes.Descricao"), QStringLiteral("Cliente"),
                            QStringLiteral("MClienteDescricao")};
    d.campos << QStringList{QStringLiteral("ObrContratos.DataInicial"), QStringLiteral("Dt Inicial")}
             << QStringList{QStringLiteral("ObrContratos.DataFinal"), QStringLiteral("Dt Final")};
    return d;
}

DefinicaoPesquisa empregados()
{
    DefinicaoPesquisa d = tabela("Empregados", zerar(4), "Empregado Inexistente");
    d.colunaDescricao = d.campoBarra = QStringLiteral("Nome");
    d.selectGrelha = QStringLiteral("Select Codigo,Nome from Empregados With (NoLock) ");
    d.validacao = QStringLiteral("Select Codigo,Nome,Activo from Empregados Where NumRegisto>0 ");
    d.campos = camposPesquisa({{"Codigo", "Código"}, {"Nome", "Nome"}});
    return d;
}

DefinicaoPesquisa equipamentos()
{
    DefinicaoPesquisa d = tabela("TabEquipamentos", zerar(4), "Equipamento Inexistente");
    d.colunasLista = QStringLiteral("Código,1200/Descrição,6000/Activo,1000,C/");
    d.selectGrelha = QStringLiteral("Select Codigo,Descricao,Activo from TabEquipamentos With (NoLock) ");
    d.campos = camposPesquisa({{"Codigo", "Código"}, {"Descricao", "Descrição"}, {"Activo", "Activo"}});
    return d;
}

// The works setting that limits the employee grid to active employees.
bool soEmpregadosActivos()
{
    ado::Connection semLigacao;
    const QString valor = LeCampoTabela(QStringLiteral("ConfigObras"), QStringLiteral("MostrarApenasEmpregadosActivos"),
                                        QString(), QString(), QString(), semLigacao);
    return rt::val(valor) == 1;
}

// After a found employee: an inactive one is accepted with a warning; a
// Null or unreadable Activo warns nothing.
void avisaInactivo(FimValidacao fim, const ado::Recordset *linha)
{
    if (fim != FimValidacao::Encontrado)
        return;
    const std::optional<Variant> activo = valorDaLinha(linha, QStringLiteral("Activo"));
    if (!activo)
        return;
    bool numero = false;
    const double v = activo->toString().toDouble(&numero);
    if (numero && v == 0)
        forms::msgBox(QStringLiteral("Este Empregado não está Activo."), forms::vbInformation | forms::vbOKOnly);
}

// A text from a grid element or a row; nothing keeps the control.
void escreveSe(QWidget *controlo, const std::optional<Variant> &valor)
{
    if (valor)
        mudaTexto(controlo, valor->toStringOrEmpty());
}

} // namespace pesquisa_obras

WD_MEMBRO_DEFINIDO(ResponsaveisObras, pesquisa_obras::tabela("TabResponsaveis", zerar(4), "Responsável Inexistente"))
WD_MEMBRO_DEFINIDO(TiposObras, pesquisa_obras::tabela("TabTipoObra", zerar(2), "Tipo de Obra Inexistente"))

void PesquisaTabelas::Orcamentos_Obras(QWidget *txtNumeroDoc, QWidget *txtAnoDoc, MostraBrowse Mostra_Browse,
                                       SqlAdicional strSQL_Adicional)
{
    static const DefinicaoPesquisa d = pesquisa_obras::orcamentos();
    ChamadaPesquisa chamada(txtNumeroDoc, txtAnoDoc, *Mostra_Browse, *strSQL_Adicional);
    MotorPesquisa m(d, chamada);
    m.apara();
    m.modo();
    if (m.entradaDirecta()) {
        m.preparaCodigo();
        m.acrescentaCondicaoCodigo();
        const QString ano = textoDe(txtAnoDoc);
        if (!ano.trimmed().isEmpty())
            *strSQL_Adicional += QStringLiteral(" And AnoDoc=") + db::sqlQuote(ano); // as typed, blanks kept
    }
    m.campoPorDefeito();
    if (*Mostra_Browse)
        m.grelha();
    else
        m.valida();
}

void PesquisaTabelas::Maquinas_Obras(QWidget *TXTtext, QWidget *lblLabel, QWidget *txtAno, MostraBrowse Mostra_Browse,
                                     SqlAdicional strSQL_Adicional, const QString &strDefault_Label)
{
    static const DefinicaoPesquisa d = pesquisa_obras::maquinas();
    ChamadaPesquisa chamada(TXTtext, lblLabel, *Mostra_Browse, *strSQL_Adicional, strDefault_Label);
    chamada.alvos.aposGrelha = [txtAno](const QList<Variant> &arr) {
        mudaTexto(txtAno, arr.value(3).toStringOrEmpty());
    };
    chamada.alvos.aposValidacao = [txtAno](FimValidacao fim, const ado::Recordset *linha) {
        if (fim == FimValidacao::Encontrado)
            pesquisa_obras::escreveSe(txtAno, valorDaLinha(linha, QStringLiteral("Ano")));
        else if (fim != FimValidacao::Falhou)
            mudaTexto(txtAno, QString());
    };
    executaPesquisa(d, chamada);
}

WD_MEMBRO_DEFINIDO_COM_FONTE(Obras, pesquisa_obras::obras())

WD_MEMBRO_DEFINIDO_COM_FONTE(Obras_Contratos, pesquisa_obras::obrasContratos())

void PesquisaTabelas::Empregados_Obras(QWidget *TXTtext, QWidget *lblLabel, MostraBrowse Mostra_Browse,
                                       SqlAdicional strSQL_Adicional, const QString &strDefault_Label, int)
{
    static const DefinicaoPesquisa d = pesquisa_obras::empregados();
    ChamadaPesquisa chamada(TXTtext, lblLabel, *Mostra_Browse, *strSQL_Adicional, strDefault_Label);
    chamada.alvos.aposValidacao = pesquisa_obras::avisaInactivo;
    MotorPesquisa m(d, chamada);
    m.apara();
    m.modo();
    if (m.entradaDirecta()) {
        m.preparaCodigo();
        m.acrescentaCondicaoCodigo();
    }
    m.campoPorDefeito();
    if (*Mostra_Browse) {
        if (pesquisa_obras::soEmpregadosActivos()) // read again before every browse
            *strSQL_Adicional += QStringLiteral(" and Activo=1 ");
        m.grelha();
    } else {
        m.valida();
    }
    m.etiquetaPorDefeito();
}

WD_MEMBRO_DEFINIDO_COM_FONTE(Equipamentos_Obras, pesquisa_obras::equipamentos())

WD_MEMBRO_DEFINIDO(Autos_Obras, pesquisa_obras::tabela("TabAutos", zerar(4), "Auto Inexistente (Obras)"))

WD_MEMBRO_DEFINIDO_COM_FONTE(Seccoes_Obras,
                             pesquisa_obras::tabela("TabSeccoesObra", zerar(4), "Secçãos Inexistente (Obras)"))

WD_MEMBRO_DEFINIDO(Fases_Obras, pesquisa_obras::tabela("TabFasesObra", zerar(4), "Fase Inexistente (Obras)"))
WD_MEMBRO_DEFINIDO(TrabalhosRealizar_Obras,
                   pesquisa_obras::tabela("TabTrabalhosRealizar", zerar(10), "Trabalho a Realizar Inexistente (Obras)"))
WD_MEMBRO_DEFINIDO(TiposMaquinas, pesquisa_obras::tabela("TabTiposMaquinas", zerar(3), "Tipo de Máquina Inexistente"))

} // namespace wd::lookups
