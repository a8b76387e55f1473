// The console screen driver: text at a cursor it tracks itself, in a text
// attribute, wrapped at the buffer width, scrolling the whole buffer at its
// last row; blanking and keys.
#pragma once

#include <cstdint>
#include <string_view>

#include "core/console_state.h"
#include "platform/console.h"

namespace kova {

void console_init(const char* title);
void restore_text_attr();
void set_text_attr(uint8_t attr);
void dgotoxy(int col, int row);
void dputs_at(int row, int col, std::string_view text);
void dputs(std::string_view text);
void dputc(char ch);
void dputsn(std::string_view text, int width);
void dputnchar(char ch, uint8_t attr, int count);
void dnewline();
void dreturn();
void dclreol();
void dclrscr();
int get_key();
// Text another stream (standard error) wrote on the same terminal: the
// tracked cursor moves on as the terminal moved it, scrolling included.
void dfollow_foreign_text(std::string_view text);

}  // namespace kova
