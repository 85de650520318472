#pragma once

// The occurrence map: the occurrences registered in a period, one marker each
// at its pole, on the map component's window; refreshed on a timer while the
// map is open.

#include "platform/components/map/mapa_componente.h"
#include "platform/forms/form.h"
#include "platform/runtime/variant.h"

#include <QString>

#include <array>
#include <memory>

class QCheckBox;
class QLabel;
class QPushButton;

namespace wd::forms {
class Timer;
}
namespace wd::ui {
class EDatas;
class Inteiro;
class SelOpta;
} // namespace wd::ui

namespace wd::service {

inline constexpr const char *ListaTiposMapa = "map1:Modelo 1;map3:Modelo 3;hib:Modelo 4 (Híbrido);sat:Modelo 5 (Satélite);";
inline constexpr int MaximoMarcadores = 1000;

// EDiv.GData of a date text ("dd-mm-yyyy"); the tables' own "yyyy-mm-dd" is
// turned round without the regional parse, with the same answer.
QString dataDmy(const QString &texto);

class frmMapas : public wd::forms::Form {
    Q_OBJECT
public:
    static constexpr const char *FormName = "frmMapas";
    frmMapas();
    ~frmMapas() override;

    struct EntradaMarcador {
        QString latitude;
        QString longitude;
        QString texto;
        QString numProcesso;
        QString estado;
        double lat = 0; // the position handed to the map (Val of the texts)
        double lng = 0;
        bool emUso() const { return !latitude.trimmed().isEmpty(); }
    };

    // The refresh: the centre only (blnApenasINIT) or every marker.
    void ActualizaMapa(bool blnApenasINIT);
    void AbrirMapa();

    components::MapaComponente *Mapas() const { return m_Mapas.get(); }
    const EntradaMarcador &marcador(int indice) const { return m_marcadores.at(indice - 1); } // 1 to 1000
    QString centroLatitude() const { return m_centroLat; }
    QString centroLongitude() const { return m_centroLng; }
    wd::forms::Timer &tmrActualiza() const { return *m_tmrActualiza; }

protected:
    void onLoad() override;
    void onQueryUnload(bool &cancel, wd::forms::UnloadMode mode) override;
    void onKeyPress(int &keyAscii) override;

private:
    void criaComponente();
    void chkActualizaMapa_Click();
    void tmrActualiza_Timer();
    class LeituraTecnico;
    static QString textoMarcador(LeituraTecnico &tecnicos, const QString &cliente, const QString &polo,
                                 const Variant &tecnico, const Variant &dataRegisto, const QString &horaRegisto,
                                 const QString &dataConclusao, const QString &horaConclusao);

    std::unique_ptr<components::MapaComponente> m_Mapas;
    std::array<EntradaMarcador, MaximoMarcadores> m_marcadores;
    QString m_centroLat;
    QString m_centroLng;

    wd::ui::SelOpta *m_eselTipoMapa = nullptr;
    wd::ui::EDatas *m_edatDataInicial = nullptr;
    wd::ui::EDatas *m_edatDataFinal = nullptr;
    QCheckBox *m_chkActualizaMapa = nullptr;
    wd::ui::Inteiro *m_eintSegundos = nullptr;
    QPushButton *m_cmdAnaliseAbrirMapa = nullptr;
    QPushButton *m_cmdFechar = nullptr;
    wd::forms::Timer *m_tmrActualiza = nullptr;
};

} // namespace wd::service
