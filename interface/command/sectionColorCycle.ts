// Colours given to new sections in turn: a section created when n sections
// exist gets entry n mod 4.
export const sectionColorCycle: string[] = ["#d89b31", "#4b81a8", "#9b5c79", "#758a55"];
