#pragma once

// The list window's own texts that meet catalogue text, as Windows-1251 bytes.

#include <QByteArray>

namespace listtext {

struct Texts {
    QByteArray photo;              // "Фото", the field whose row shows the photos
    QByteArray yesMark;            // "#Да#"
    QByteArray noMark;             // "#Нет#"
    QByteArray allFields;          // "Все поля"
    QByteArray saveAs;             // "Сохранить как..."
    QByteArray custom;             // "Свой"
    QByteArray search;             // "Поиск"
    QByteArray yesWord;            // "Да", a yes mark in words
    QByteArray noWord;             // "Нет", a no mark in words
    QByteArray differencesKey;     // "различия", a key of the window-layout file
    QByteArray onlyDifferencesKey; // "только_различия", likewise
};

const Texts &texts();

} // namespace listtext
