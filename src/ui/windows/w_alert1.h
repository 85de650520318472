#pragma once

#include "platform/forms/form.h"

class QListWidget;
class QPushButton;

namespace wd::ui {

// The choice-list window: a list sized to its lines and "&Selecionar" /
// "&Cancelar" below it. Shown modally through EDiv::Alert.
class WAlert1 : public wd::forms::Form {
    Q_OBJECT
public:
    static constexpr const char *FormName = "WAlert1";
    WAlert1();

    // Shows the lines under that caption; the line chosen from 1, or 0.
    static qint16 choose(const QString &titulo, const QStringList &linhas);

    QListWidget *List1() const { return m_list; }
    QPushButton *GravarG() const { return m_gravar; }
    QPushButton *CancelarG() const { return m_cancelar; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void answer(qint16 retorno);
    void select();

    QListWidget *m_list;
    QPushButton *m_gravar;
    QPushButton *m_cancelar;
    qint16 m_retorno = 0;
};

// Makes EDiv::Alert show WAlert1.
void installAlertWindow();

} // namespace wd::ui
