#pragma once
// The plain text of an HTML fragment (an event's description): tags are
// dropped (line and paragraph ends become line breaks, list items a bullet),
// script and style content is left out, character references are decoded,
// and runs of white space become one blank. Nothing is fetched or run.

#include <string>
#include <string_view>

std::string htmlToText(std::string_view html);
