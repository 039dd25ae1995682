// app placeholder
