/*
 * Checks that Template::parse reads {field} and {field:n} placeholders and that render fills in
 * the given fields with Plain, Json or Url escaping. The first test walks a table of text,
 * escaping and expected output. The second checks the problem that parse reports for an unknown
 * field or a bad cut length.
 */
#include "nowplaying/Template.h"

#include <gtest/gtest.h>

using nowplaying::Escape;
using nowplaying::Template;

TEST(Template, EachTargetGetsItsOwnEscaping)
{
    // The title mixes quotes, &, a line break, a backslash, a character outside the Basic
    // Multilingual Plane and a tab; next holds every URL separator.
    const QHash<QString, QString> fields{
        {"title", QString::fromUtf8("\"Ärzte\" & Söhne\n\\ 𝄞 - x\ty")},
        {"next", "a/b?c=d#e%f+g h"},
    };
    const struct {
        const char *text;
        Escape escape;
        QString expected;
    } cases[] = {
        {"{title}", Escape::Plain, QString::fromUtf8("\"Ärzte\" & Söhne \\ 𝄞 - x y")},
        {"{title}", Escape::Json, QString::fromUtf8("\\\"Ärzte\\\" & Söhne\\n\\\\ 𝄞 - x\\ty")},
        {"{title}", Escape::Url, "%22%C3%84rzte%22%20%26%20S%C3%B6hne%0A%5C%20%F0%9D%84%9E%20-%20x%09y"},
        {"song={next}", Escape::Url, "song=a%2Fb%3Fc%3Dd%23e%25f%2Bg%20h"},
        // The cut counts characters, never halves one, and comes before the escaping.
        {"{title:3}", Escape::Json, QString::fromUtf8("\\\"Är")},
        {"{title:15}", Escape::Plain, QString::fromUtf8("\"Ärzte\" & Söhne")},
        {"{title:18}", Escape::Plain, QString::fromUtf8("\"Ärzte\" & Söhne \\ ")},
        {"{title:19}", Escape::Plain, QString::fromUtf8("\"Ärzte\" & Söhne \\ 𝄞")},
        // What a one-line setting cannot hold, and braces.
        {"RT={title:5}\\r\\n{{x}} \\\\ \\q", Escape::Plain, "RT=\"Ärzt\r\n{x} \\ \\q"},
        {"{artist}|{next_length}", Escape::Plain, "|"}, // fields not given are empty
        // A JSON body needs no doubled braces.
        {"{\"t\":\"{title:2}\",\"n\":[{next:1}]}", Escape::Json, "{\"t\":\"\\\"Ä\",\"n\":[a]}"},
    };
    for (const auto &c : cases) {
        const Template t = Template::parse(QString::fromUtf8(c.text));
        // A template with a problem is not rendered, so parse must succeed before its output is
        // compared.
        ASSERT_TRUE(t.problem().isEmpty()) << c.text << ": " << t.problem().toStdString();
        EXPECT_EQ(t.render(fields, c.escape), c.expected) << c.text;
    }
}

TEST(Template, WhatIsNoTemplateIsSaid)
{
    const struct {
        const char *text, *problem;
    } cases[] = {
        {"{titel}", "{titel} is no field"},
        {"{title:0}", "whole number from 1"},
        {"{title:x}", "whole number from 1"},
    };
    // Only a key phrase of each problem is checked, so the wording around it may change.
    for (const auto &c : cases)
        EXPECT_TRUE(Template::parse(c.text).problem().contains(c.problem))
            << c.text << ": " << Template::parse(c.text).problem().toStdString();
}
