#pragma once

// The about box: the program's name and version, where its data comes from and how to reach its
// author. Created once at start-up and shown modally on demand; it keeps its label colours
// between showings.

#include <QDialog>

class QFrame;
class QLabel;
class QPushButton;
class TClickLabel;

class TAboutBox : public QDialog {
    Q_OBJECT
public:
    explicit TAboutBox(QWidget *parent = nullptr);

    QFrame *Panel1;
    QLabel *ProductName;
    QLabel *Version;
    QLabel *Label2;
    TClickLabel *Label4;
    TClickLabel *Label3;
    QLabel *Label1;
    TClickLabel *Label5;
    QPushButton *OKButton;

    void Label4Click();
    void Label5Click();
    void Label4MouseEnter(QLabel *label);
    void Label4MouseLeave(QLabel *label);

protected:
    void showEvent(QShowEvent *event) override;
};

// The about box of the running program; null before it is created.
extern TAboutBox *AboutBox;
