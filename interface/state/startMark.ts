/**
 * Whether the host loaded this page without the stored pictures. It does so after its page
 * ended several times in a short time, when a stored picture is the likeliest cause: for the
 * whole life of this page none of them is decoded or drawn. The next start of the program
 * loads the page without the mark.
 */
export function marksWithoutPictures(search: string): boolean {
  return new URLSearchParams(search).get("pictures") === "off";
}

/** Read once, as the page loads. */
export const withoutStoredPictures: boolean = typeof location !== "undefined" && marksWithoutPictures(location.search);
