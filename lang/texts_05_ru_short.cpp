// The short Russian set (language code 5, also used for every code without
// a table of its own): the window caption and fourteen labels, and of the
// message slots only the finish's notice and the lost-link text, so with
// this set every other slot stays as it was. The padding
// blanks are part of the texts; the "c" opening the second line of lbUst is
// Latin.
#include "lang/tables.h"

namespace lang {
namespace {
using T = Target;

constexpr Entry kEntries[] = {
    {T::WindowCaption, u"Настройка извещателей Талвир v2.70"},
    {T::sLabel1, u"Сведения об извещателе"},
    {T::lbAddress, u"Уникальный\r\n    номер\r\nизвещателя"},
    {T::lbAddress2, u"Выберите необходимый номер       извещателя на линии"},
    {T::lbRxPower, u"   Напряжение\r\n      питания\r\nна приёмнике (В)"},
    {T::lbRxPower2, u"Допустимый диапазон питания              от 9\u00A0В до 30\u00A0В"},
    {T::lbLetter, u"Литера"},
    {T::lbLetter2, u"Номер литеры, установленный на       приёмнике должен совпадать с             литерой на передатчике"},
    {T::sLabel7, u"Панель настройки извещателя"},
    {T::lbUst, u"Уровень входного\r\n     cигнала на\r\n     приёмнике"},
    {T::lbTres, u" Значение порога\r\nчувствительности"},
    {T::lbSpeed, u"       Скорость\r\n    преодоления\r\nохраняемой зоны"},
    {T::lbSpeed2, u"2- высокая скорость (до 10\u00A0м/с)\r\n1- средняя скорость (до 4\u00A0м/с)\r\n0- низкая скорость (до 1\u00A0м/с)"},
    {T::lbWaitTres, u"Установка порога..."},
    {T::lbCountDevice, u"Найдено : 0"},
    {T::MsgNotBackToNormal, u"Извещатель не вернулся в дежурный режим. Проверьте связь и завершите настройку ещё раз."},
    {T::MsgLinkError, u"Нет связи"},
    {T::MsgLineUnknown, u"Неизвестно"},
};
static_assert(targetsUnique(kEntries));
}  // namespace

const Table kTableRussianShort{kEntries};

}  // namespace lang
