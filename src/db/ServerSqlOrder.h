#pragma once

#include <QString>
#include <QStringList>

// The file sorts missing values before every other value, the server after them: each term of
// an "order by" says which it wants, so the lists come in the file's order. Ids are never
// missing and keep their plain order, which the primary key's index gives. Fed the statement's
// words and punctuation as the translation writes them into out.
class OrderTerms {
public:
    explicit OrderTerms(QString& out);

    // A word (in lower case) at the bracket depth.
    void word(const QString& lower, int depth);
    // A value, quoted text or other sign that is part of a term.
    void other(int depth);
    void comma(int depth);
    void closing(int depth);
    // The end of the statement (or of one of several).
    void finish();

private:
    void endTerm();

    QString& m_out;
    QString m_previous;
    QStringList m_words;
    bool m_inOrder = false;
    int m_depth = 0;
};
