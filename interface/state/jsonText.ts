/**
 * The JSON form of every file: two-space indentation, keys in the order the records hold
 * them, characters written as themselves except where JSON must escape them, non-finite
 * numbers as null. The platform's serializer writes exactly this form.
 */
export function toJsonText(value: unknown): string {
  return JSON.stringify(value, null, 2);
}
