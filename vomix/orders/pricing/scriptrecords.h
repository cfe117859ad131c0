#ifndef SCRIPTRECORDS_H
#define SCRIPTRECORDS_H

#include <QList>
#include <QString>

// The rules of one order format as the formula evaluator takes them, read
// from the formula tables or handed over by an editor that has not saved.

struct ScriptVariableItem
{
    QString condition;
    QString formula;
};

// A value the format computes: the first item whose condition holds sets it.
struct ScriptVariable
{
    QString id;
    QString name;
    QList<ScriptVariableItem> items; // in priority order
};

// Formulas of the finished-size area; the evaluator keeps their results here.
struct ScriptArea
{
    QString area;
    QString minArea;
    QString price;
};

// The door sizes: three value names with their formulas, which the
// evaluator replaces by their results.
struct ScriptDoor
{
    QString widthName;
    QString widthValue;
    QString heightName;
    QString heightValue;
    QString countName;
    QString countValue;
};

// Five texts whose meaning depends on the list that holds them:
//                 price-line rule     evaluated price line   money line
//   name          name with [keys]    name, keys filled      name
//   second        price formula       price                  quantity
//   third         quantity formula    quantity               price
//   fourth        print condition     (empty)                money
//   priority      priority            priority               priority
// Readers of the money lines rely on the quantity coming before the price.
struct ScriptLine
{
    QString name;
    QString second;
    QString third;
    QString fourth;
    QString priority;
};

// A value of the calculation that could not be worked out: its formula or
// condition failed (a syntax error, a name the engine does not know) or ran
// past the time limit. `name` is the price line, variable, door size or
// area value it was for; `error` the evaluator's text.
struct ScriptFailure
{
    QString name;
    QString error;
};

// A whole format given from memory (the format test form).
struct ScriptData
{
    QList<ScriptVariable> variables;
    ScriptDoor door;
    QString area;
    QString minArea;
    QString areaPrice;
    QList<ScriptLine> lines; // price-line rules, in priority order
    QString scriptId;
};

#endif // SCRIPTRECORDS_H
