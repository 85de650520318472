#pragma once

#include <QString>

#include <functional>

namespace wd::forms { class ListView; }
namespace wd::ado { class Connection; }

namespace wd::rules {

// The list-view members of the business-rules object: lists built from a
// column specification, with a hidden sort column for each date and amount
// column; cells read and written by field name; rows added, selected,
// deleted, coloured, copied and moved; sorting on a clicked header.
class RavoListView {
public:
    // Progress of long fills on the main window's bar: shown with a count
    // (false, 0 hides it), then one step per row. Empty: no progress shown.
    struct Progress {
        std::function<void(bool show, long count)> bar;
        std::function<void()> step;
    };

    // Grid lines in every list built here (the general parameter GridLine).
    void setGridLine(bool on) { m_gridLine = on; }
    bool gridLine() const { return m_gridLine; }
    void setProgress(Progress progress) { m_progress = std::move(progress); }
    // The caption of a known column name (shared captions); identity by default.
    void setCaptionOf(std::function<QString(const QString &)> captionOf) { m_captionOf = std::move(captionOf); }

    // --- building ---
    void Cria_lvwLISTA(forms::ListView &lvwLisTTview, const QString &strNome_Comp_Alinha_KEY_NomeCampo_BARRA);
    QString Cria_ListaParaLVW(const QString &strSQLCompleto, const ado::Connection &connection) const;
    void lvw_RepoeTamanhoColunas(forms::ListView &lvwLisTTview, const QString &strNome_Comp_Alinha_KEY_NomeCampo_BARRA);
    void Carrega_Lista_CamposESPCIAL(forms::ListView &lvwLisTTview, long lngRegisto_LVW);

    // --- cells, rows, sorting ---
    QString lvw_GetValue(forms::ListView &lvwLisTTview, long lngLinha, const QString &strCampo) const;
    void lvw_PutValue(forms::ListView &lvwLisTTview, long lngLinha, const QString &strCampo, const QString &strValor);
    long lvw_AddLinha(forms::ListView &lvwLisTTview);
    void lvw_SelectLinha(forms::ListView &lvwLisTTview, long lngIndex);
    void lvw_DeleteLinha(forms::ListView &lvwLisTTview, long lngIndex);
    long lvw_ContaRegSelecionados(forms::ListView &lvwLisTTview) const;
    long Conta_LVW_Registos_Checked(forms::ListView &lvwListaParaContar) const;
    bool lvw_Ver_Se_Tudo_Select(forms::ListView &lvwLisTTview) const;
    void OrdenaLista(forms::ListView &lvwLisTTview, int intColumnHeader_Index_CLICK, bool blnAscendente);
    void lvw_Lista_Cor_Registo(forms::ListView &LVWlistass, qint32 Cores, const QString &strRegSelect, bool blnBold);

    // --- copying and moving ---
    void lvw_Copiar_para_Outro(forms::ListView *lvwOriggem, forms::ListView &lvwDesttino, bool blnPassaRegistos_da_Origem);
    void lvw_PassaRegisto_Cima_Baixo(forms::ListView *lvwOriggem, bool blnParaCima, bool blnParaBaixo);

    // The header text without the sort mark " (Asc.)" / " (Des.)".
    static QString headerWithoutMark(const QString &header);

private:
    void exchangeRows(forms::ListView &list, int a, int b);
    bool m_gridLine = false;
    int m_direction = 0; // one switch for every list, flipped by each sort
    Progress m_progress;
    std::function<QString(const QString &)> m_captionOf;
};

} // namespace wd::rules

namespace wd::rules {
// The session's one instance: its sort-direction switch is shared by every list.
RavoListView &gRavoListView();
} // namespace wd::rules
